// One transaction of the monitor: when an answer is complete, how long the engine waits for it, and what
// consecutive time-outs do to a slot.
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class EngineTransaction : public EngineTest {};

TEST_F(EngineTransaction, RtuReadCompletesByItsLengthAndTheIdentificationBySilence) {
    Start(true);
    silent_ = true;
    Connect(0, 1);
    // Function 103 has no length rule: its answer is complete only when the line stays silent.
    Deliver(ReadAnswer(true, 1, {2, 1, 0x0312}, kFunctionIdentify));
    EXPECT_EQ(port_.SentBlocks().size(), 1u);
    ASSERT_TRUE(FireTimeout());  // 11 bytes are all that was expected: no extra period
    EXPECT_EQ(LastSent(), "@1 r4724x2");
    EXPECT_EQ(Slot(0).Model, kModelB);

    // A read answer of 9 bytes in two bursts: complete at the 9th byte, without the time-out.
    const Bytes answer = ReadAnswer(true, 1, {1, 1});
    Deliver(Bytes(answer.begin(), answer.begin() + 4));
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), 2);  // every burst restarts the time-out
    Deliver(Bytes(answer.begin() + 4, answer.end()));
    EXPECT_EQ(LastSent(), "@1 r4717x4");
    EXPECT_EQ(Slot(0).DecimalPoint, 1);
}

TEST_F(EngineTransaction, ShortRtuAnswerGetsOneExtraPeriodThenIsChecked) {
    Start(true, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(1);
    ASSERT_EQ(LastSent(), "@1 r4724x2");
    silent_ = true;
    Deliver(AnswerFrame(true, 1, {0x83, 0x02}));  // 5 bytes where 9 were expected
    ASSERT_TRUE(FireTimeout());
    EXPECT_TRUE(Waiting()) << "one more period for a slow long answer";
    EXPECT_TRUE(engine_->Link().RtuPartialSeen());
    EXPECT_EQ(port_.SentBlocks().size(), 2u);
    ASSERT_TRUE(FireTimeout());
    EXPECT_EQ(view_.ErrorLine, " Read error : illegal address  !!!");
    EXPECT_EQ(State().ReadErrorCount, 1);
    EXPECT_EQ(LastSent(), "@1 r4724x2") << "the failed read is sent again";
}

struct TicksCase {
    const char* What;
    bool Rtu;
    int Baud;
    enum { Read, Write, Broadcast } Request;
    int Ticks;
};

class EngineTimeoutTicks : public EngineTest, public ::testing::WithParamInterface<TicksCase> {};

TEST_P(EngineTimeoutTicks, ArmedForTheRequest) {
    const TicksCase& c = GetParam();
    Start(c.Rtu, {}, c.Baud);
    silent_ = true;
    Connect(0, 1);
    Slot(0).Model = kModelB;  // as if identified: requests need a device of a known model
    if (c.Request == TicksCase::Write) {
        ASSERT_TRUE(QueueWrite(0x4701, 1));
    } else if (c.Request == TicksCase::Broadcast) {
        hooks_.DownloadItems = {{0x4701, 1}};
        ASSERT_TRUE(StartTransfer(TransferKind::Broadcast));
    }
    ASSERT_TRUE(FireTimeout());  // the identification times out; the next request is the one of the case
    if (engine_->Link().Holding()) {
        ASSERT_TRUE(FireTimeout());  // ... once the line was quiet after it
    }
    EXPECT_EQ(port_.ArmedTicks(port_.ArmedHandle()), c.Ticks) << c.What << ": " << LastSent();
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineTimeoutTicks, ::testing::Values(
    TicksCase{"ASCII read", false, 9600, TicksCase::Read, 18},
    TicksCase{"ASCII write", false, 9600, TicksCase::Write, 50},
    TicksCase{"ASCII broadcast", false, 9600, TicksCase::Broadcast, 5},
    TicksCase{"RTU read at 9600", true, 9600, TicksCase::Read, 2},
    TicksCase{"RTU write at 19200", true, 19200, TicksCase::Write, 2},
    TicksCase{"RTU broadcast at 9600", true, 9600, TicksCase::Broadcast, 2},
    TicksCase{"RTU read at 4800", true, 4800, TicksCase::Read, 3}));

TEST_F(EngineTransaction, AsciiAnswerWithoutLineFeedIsATimeout) {
    Start(false);
    silent_ = true;
    Connect(0, 1);
    Deliver(BytesOf(":0167060002000103128B\r"));
    EXPECT_TRUE(Waiting());
    ASSERT_TRUE(FireTimeout());
    EXPECT_EQ(view_.ErrorLine, "Received data time out error");
    EXPECT_EQ(State().TimeoutCount, 1);
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorTimeout);
    EXPECT_EQ(LastSent(), "@1 id");
}

TEST_F(EngineTransaction, FourthConsecutiveTimeoutSwitchesTheSlotOffAndTheOtherGoesOn) {
    Start(false, {"addr=1,model=B"});  // nobody at address 2
    Connect(0, 1);
    Connect(1, 2);
    Transact(3);
    ASSERT_EQ(LastSent(), "@2 id");
    EXPECT_EQ(Transact(4), (Strings{"@2 id", "@2 id", "@2 id", "@2 id"}));
    EXPECT_FALSE(Slot(1).Connected);
    EXPECT_EQ(State().ConnectedCount, 1);
    EXPECT_EQ(Slot(1).ErrorCount, 4u);
    EXPECT_FALSE(view_.SlotOn[1]) << "its panel is back in the Connect state";
    EXPECT_EQ(view_.Count("ShowSlotDropped(1"), 1) << "the operator is told why";
    EXPECT_EQ(view_.Count("ShowSlotDropped(0"), 0);
    EXPECT_EQ(State().TimeoutCount, 0);
    EXPECT_TRUE(engine_->PortOpen());
    const Strings after = Transact(6);
    for (const std::string& s : after) EXPECT_EQ(s.rfind("@1 ", 0), 0u) << s;
}

TEST_F(EngineTransaction, AByteBetweenTimeoutsStartsTheCountAgain) {
    Start(false);
    silent_ = true;
    Connect(0, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(FireTimeout());
    EXPECT_EQ(State().TimeoutCount, 3);
    Deliver(BytesOf(":"));  // something came, if not a whole answer
    ASSERT_TRUE(FireTimeout());
    EXPECT_EQ(State().TimeoutCount, 1);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(FireTimeout());
    EXPECT_TRUE(Slot(0).Connected) << "six time-outs, but never four in a row";
    ASSERT_TRUE(FireTimeout());
    EXPECT_FALSE(Slot(0).Connected);
    EXPECT_FALSE(engine_->PortOpen()) << "the last slot went off: the port is closed";
    EXPECT_EQ(app_.PortOwner, kPortFree);
}

// A controller slower than the time-out: the answer to the timed-out request lands during the next one.
TEST_F(EngineTransaction, LateAnswerToAnEarlierReadIsNotTakenForTheNextRequest) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(3);
    const std::string read = LastSent();
    ASSERT_EQ(read.rfind("@1 r", 0), 0u) << read;
    const int pvBefore = Slot(0).PvRaw;
    silent_ = true;
    ASSERT_TRUE(FireTimeout());
    ASSERT_EQ(LastSent(), read);

    // Request 1's answer: the identification (another function), then a read of another register count.
    Deliver(ReadAnswer(false, 1, {2, 1, 0x0312}, kFunctionIdentify));
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorExceptionAnswer);
    EXPECT_EQ(view_.ErrorLine, "Unknow Command   !!!");
    // Not this request's answer: the read is sent anew once the line has been quiet for its time-out.
    const std::size_t sent = port_.SentBlocks().size();
    ASSERT_TRUE(FireTimeout());
    EXPECT_EQ(port_.SentBlocks().size(), sent + 1);
    EXPECT_EQ(LastSent(), read) << "the read is sent anew";
    Deliver(ReadAnswer(false, 1, {0x0123}));
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorFormatError);
    EXPECT_EQ(LastSent(), read);
    EXPECT_EQ(Slot(0).PvRaw, pvBefore) << "nothing of the late answers was decoded";
    EXPECT_EQ(State().TimeoutCount, 1) << "late answers do not show that the device answers";
}

TEST_F(EngineTransaction, LateReadAnswerDuringAWriteLeavesTheWritePending) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(3);
    silent_ = true;
    ASSERT_TRUE(FireTimeout());
    ASSERT_TRUE(QueueWrite(0x4701, 300));
    ASSERT_TRUE(FireTimeout());
    ASSERT_TRUE(FireTimeout());  // the line was quiet after the time-out: the write leaves
    ASSERT_EQ(LastSent(), "@1 w4701=300");
    const int step = State().PollStep;

    Deliver(ReadAnswer(false, 1, {1, 1}));  // the read's answer, after its time-out
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorExceptionAnswer);
    EXPECT_TRUE(State().WritePending);
    EXPECT_EQ(State().PollStep, step) << "a read answer during a write does not advance the cycle";
    EXPECT_EQ(LastSent(), "@1 w4701=300");
}

// Each request times out and its answer comes during the next one: the slot still goes off after four
// time-outs, instead of showing what the late answers hold.
TEST_F(EngineTransaction, ADeviceThatAlwaysAnswersLateIsSwitchedOff) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(3);
    silent_ = true;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(FireTimeout());
        Deliver(ReadAnswer(false, 1, {2, 1, 0x0312}, kFunctionIdentify));
        ASSERT_TRUE(FireTimeout());  // the line has settled: the read goes out again
    }
    EXPECT_TRUE(Slot(0).Connected);
    ASSERT_TRUE(FireTimeout());
    EXPECT_FALSE(Slot(0).Connected);
}

}  // namespace
}  // namespace tx::testing
