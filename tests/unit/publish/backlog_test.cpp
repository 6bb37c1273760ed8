#include "publish/backlog.h"
#include "publish/state_schedule.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

OutgoingMessage Numbered(int n) { return {"t", std::to_string(n), false}; }

TEST(BacklogTest, KeepsOrderAndDropsOnlyTheOldestBeyondItsBound) {
    Backlog backlog(3);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(backlog.Push(Numbered(n)));
    EXPECT_EQ(backlog.Dropped(), 0u);
    EXPECT_TRUE(backlog.Push(Numbered(4)));
    EXPECT_TRUE(backlog.Push(Numbered(5)));
    EXPECT_EQ(backlog.Dropped(), 2u);
    std::string order;
    while (!backlog.Empty()) {
        order += backlog.Front().Payload;
        backlog.PopFront();
    }
    EXPECT_EQ(order, "345");
}

TEST(BacklogTest, UndeliveredMessagesGoBackInFront) {
    Backlog backlog(2);
    backlog.Push(Numbered(3));
    backlog.PushFront(Numbered(2));
    backlog.PushFront(Numbered(1));
    EXPECT_EQ(backlog.Size(), 3u);
    EXPECT_EQ(backlog.Front(), Numbered(1));
    EXPECT_EQ(backlog.Dropped(), 0u);
}

TEST(StateScheduleTest, PublishesChangesAtOnceAndTheSameStateOncePerInterval) {
    StateSchedule schedule(10000);
    ControllerState s;
    s.Address = 1;
    s.Pv = "25.0";
    EXPECT_TRUE(schedule.Due(s, 0));
    EXPECT_FALSE(schedule.Due(s, 9999));
    s.Pv = "25.1";
    EXPECT_TRUE(schedule.Due(s, 10000));
    EXPECT_FALSE(schedule.Due(s, 19999));
    EXPECT_TRUE(schedule.Due(s, 20000));
    ControllerState other = s;
    other.Address = 2;
    EXPECT_TRUE(schedule.Due(other, 20001));
    schedule.Forget(1);
    EXPECT_TRUE(schedule.Due(s, 20002));
}

TEST(ReconnectBackoffTest, DoublesUpToItsBoundAndStartsOverOnceConnected) {
    ReconnectBackoff backoff(1000, 8000);
    for (const std::int64_t wait : {1000, 2000, 4000, 8000, 8000}) EXPECT_EQ(backoff.Next(), wait);
    backoff.Connected();
    EXPECT_EQ(backoff.Next(), 1000);
}

}  // namespace
}  // namespace tx::publish
