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

TEST(StateScheduleTest, APvMoveWithinTheDeadbandIsNoChangeAnythingElseIs) {
    StateSchedule schedule(10000, 0.5);
    ControllerState s;
    s.Address = 1;
    s.Pv = "25.0";
    s.Sv = "100.0";
    EXPECT_TRUE(schedule.Due(s, 0));
    struct Step {
        const char* Pv;
        const char* Sv;
        std::int64_t AtMs;
        bool Due;
    };
    // Compared with the last published PV, so a slow drift is published once it adds up.
    for (const Step& step : {Step{"25.4", "100.0", 100, false}, Step{"24.6", "100.0", 200, false},
                             Step{"25.5", "100.0", 300, true}, Step{"25.1", "100.0", 400, false},
                             Step{"25.1", "101.0", 500, true}, Step{"Waiting...", "101.0", 600, true},
                             Step{"25.1", "101.0", 700, true}, Step{"25.2", "101.0", 10700, true}}) {
        s.Pv = step.Pv;
        s.Sv = step.Sv;
        EXPECT_EQ(schedule.Due(s, step.AtMs), step.Due) << step.Pv << " " << step.Sv << " at " << step.AtMs;
    }
}

TEST(ReconnectBackoffTest, DoublesUpToItsBoundAndStartsOverOnceConnected) {
    ReconnectBackoff backoff(1000, 8000);
    for (const std::int64_t wait : {1000, 2000, 4000, 8000, 8000}) EXPECT_EQ(backoff.Next(), wait);
    backoff.Connected();
    EXPECT_EQ(backoff.Next(), 1000);
}

}  // namespace
}  // namespace tx::publish
