#include <gtest/gtest.h>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"

namespace tx {
namespace {

// Time goes 500 + 21 + 4 + 3 = 528. Only WaitMs calls are recorded, so Advance's 4 is missing from
// Waits, and TotalWaitedMs is 21 + 3 = 24.
TEST(ManualClockTest, WaitsMoveTimeAndAreRecorded) {
    ManualClock clock(500);
    clock.WaitMs(21);
    clock.Advance(4);
    clock.WaitMs(3);
    EXPECT_EQ(clock.NowMs(), 528);
    EXPECT_EQ(clock.Waits(), (std::vector<int>{21, 3}));
    EXPECT_EQ(clock.TotalWaitedMs(), 24);
}

// 23:59:59.990 plus 20 ms rolls past midnight to 00:00:00.010, and in 2024 the day after February
// 28 is February 29, not March 1.
TEST(ManualClockTest, LocalTimeMovesWithTheClockAcrossMidnight) {
    ManualClock clock;
    clock.SetLocal(LocalTime{2024, 2, 28, 23, 59, 59, 990});
    clock.Advance(20);
    const LocalTime t = clock.Local();
    EXPECT_EQ(t.Year, 2024);
    EXPECT_EQ(t.Month, 2);
    EXPECT_EQ(t.Day, 29);  // leap year
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    EXPECT_EQ(t.Millisecond, 10);
}

// Keeps every trigger callback as (kind, handle, data) in arrival order, so a test can check both
// what fired and how often.
struct EventLog {
    std::vector<std::tuple<TriggerKind, int, int>> Events;
    void Attach(ScriptedComPort& port) {
        port.SetTriggerHandler([this](TriggerKind k, int h, int d) { Events.emplace_back(k, h, d); });
    }
};

// QueueInput adds bytes without an event. Deliver adds bytes and raises one DataAvailable on
// handle 0 carrying the total waiting, 2 + 1 = 3. DiscardedBytes counts the 2 left after one read,
// and ReadChar on an empty queue gives 0.
TEST(ScriptedComPortTest, DeliverRaisesDataAvailableWithTheCountWaiting) {
    ScriptedComPort port;
    EventLog log;
    log.Attach(port);
    ASSERT_TRUE(port.Open());
    port.QueueInput({1, 2});
    port.Deliver({3});
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0], std::make_tuple(TriggerKind::DataAvailable, 0, 3));
    EXPECT_EQ(port.ReadChar(), 1);
    EXPECT_EQ(port.BytesWaiting(), 2);
    port.DiscardInput();
    EXPECT_EQ(port.BytesWaiting(), 0);
    EXPECT_EQ(port.ReadChar(), 0);
    EXPECT_EQ(port.DiscardedBytes(), 2);
}

// A trigger fires only while armed, and firing it disarms it. A trigger that was added but never
// armed, or was set with false, gives false and raises no event.
TEST(ScriptedComPortTest, TimerFiresOnlyWhenArmedAndOnlyOnce) {
    ScriptedComPort port;
    EventLog log;
    log.Attach(port);
    ASSERT_TRUE(port.Open());
    const int handle = port.AddTimerTrigger();
    EXPECT_FALSE(port.FireTimer(handle));
    port.SetTimerTrigger(handle, 18, true);
    EXPECT_EQ(port.ArmedTicks(handle), 18);
    EXPECT_EQ(port.ArmedHandle(), handle);
    port.SetTimerTrigger(handle, 0, false);
    EXPECT_FALSE(port.FireTimer(handle));
    port.SetTimerTrigger(handle, 2, true);
    EXPECT_TRUE(port.FireTimer(handle));
    EXPECT_FALSE(port.FireTimer(handle));
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0], std::make_tuple(TriggerKind::TimerExpired, handle, 0));
    port.Close();
    EXPECT_FALSE(port.IsArmed(handle));  // triggers die with the open port
}

// The reversed request only arrives when Step runs, so no event is raised during SendBlock. The
// second Step gives false because nothing is pending.
TEST(ScriptedComPortTest, ResponderAnswersAtTheNextStepNotInsideSend) {
    ScriptedComPort port;
    EventLog log;
    log.Attach(port);
    ASSERT_TRUE(port.Open());
    port.SetResponder([](const Bytes& request) { return Bytes(request.rbegin(), request.rend()); });
    const Bytes request = {1, 2, 3};
    port.SendBlock(request.data(), 3);
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(port.LastSent(), request);
    EXPECT_TRUE(port.Step());
    EXPECT_EQ(port.BytesWaiting(), 3);
    EXPECT_EQ(port.ReadChar(), 3);
    EXPECT_FALSE(port.Step());
}

// A non-empty failure text makes Open fail and shows up as ErrorText, and an empty text lets Open
// succeed. The second call keeps parity 2 but takes the new baud rate.
TEST(ScriptedComPortTest, OpenFailureAndParityLeftAsItWas) {
    ScriptedComPort port;
    port.SetOpenFailure("busy");
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.ErrorText(), "busy");
    port.SetOpenFailure("");
    EXPECT_TRUE(port.Open());
    port.SetLineSettings(LineSettings{9600, 7, 2, 1});
    port.SetLineSettings(LineSettings{19200, 8, 3, 1});
    EXPECT_EQ(port.Settings().ParityCode, 2);
    EXPECT_EQ(port.Settings().BaudRate, 19200);
}

}  // namespace
}  // namespace tx
