// A request times out and its answer comes late: the identical retry, held until the line is quiet, takes
// it and never goes on the wire; the next request then leaves at once. The next request reads as many registers with the same function, so the frame
// alone could not tell the answers apart; and a watching monitor must never come to write from it.
#include <string>

#include "core/message_texts.h"

#include "engine_test_support.h"

namespace tx::testing {
namespace {

struct LateCase {
    const char* Name;
    const char* Device;
    int Step;           // the poll step of the request that times out
    const char* First;  // that request
    const char* Next;   // the next one, of the same function and length
};

class EngineLateAnswer : public EngineTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(EngineLateAnswer, TheRetrysOwnAnswerMeetsNoLaterRequest) {
    const LateCase& c = GetParam();
    Start(false, {c.Device});
    Connect(0, 1);
    Bytes lateAnswer;
    override_ = [&](const Bytes& request) -> std::optional<Bytes> {
        if (!lateAnswer.empty() || Describe(request, rtu_) != c.First || State().PollStep != c.Step) {
            return std::nullopt;
        }
        for (const sim::SimAnswer& a : bus_->Feed(request.data(), static_cast<int>(request.size()), 9600)) {
            lateAnswer.insert(lateAnswer.end(), a.Bytes.begin(), a.Bytes.end());
        }
        return Bytes{};  // silent in time: the answer comes after the time-out
    };
    for (int i = 0; i < 200 && lateAnswer.empty(); ++i) Transact(1);
    ASSERT_FALSE(lateAnswer.empty()) << "never sent " << c.First;
    ASSERT_EQ(LastSent(), c.First);

    const std::size_t ended = outcomes_.size();
    const std::size_t sent = port_.SentBlocks().size();
    ASSERT_TRUE(HoldAfterTimeout());
    ASSERT_EQ(outcomes_.size(), ended + 1);
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorTimeout);
    EXPECT_EQ(port_.SentBlocks().size(), sent) << "the retry waits for a quiet line";

    Deliver(lateAnswer);  // the first answer arrives, while the retry is held
    ASSERT_EQ(outcomes_.size(), ended + 2);
    EXPECT_TRUE(outcomes_.back().Good);
    ASSERT_EQ(port_.SentBlocks().size(), sent + 1) << "the retry never went out";
    ASSERT_EQ(LastSent(), c.Next);
    Transact(1);
    ASSERT_EQ(outcomes_.size(), ended + 3);
    EXPECT_TRUE(outcomes_.back().Good);

    // Polling on, nothing was decoded that would make a watching monitor write.
    Transact(60);
    for (const Bytes& frame : port_.SentBlocks()) EXPECT_EQ(Describe(frame, rtu_).find(" w"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EngineLateAnswer,
    ::testing::Values(LateCase{"ModelBStatusThenPvSv", "addr=1,model=B", 2, "@1 r4717x4", "@1 r4700x4"},
                      LateCase{"RestrictedModelCStatusThenSecurity", "addr=1,model=C,level=1,keys=7", 6,
                               "@1 r4728x1", "@1 r4751x1"},
                      LateCase{"ParameterBlocks", "addr=1,model=B", 10, "@1 r4720x8", "@1 r4710x8"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A controller whose every answer comes after the time-out: each request's answer arrives while it holds
// the line, and its retry takes it. After four such answers in a row the slot goes off, saying so; one
// late answer now and then is not enough.
class EngineAlwaysLate : public EngineTest {
protected:
    // The device is silent in time for every request (or only for every `every`-th), and its answer
    // arrives after the time-out.
    void Run(int steps, int every) {
        int asked = 0;
        Bytes late;
        override_ = [&](const Bytes& request) -> std::optional<Bytes> {
            if (++asked % every != 0) return std::nullopt;
            for (const sim::SimAnswer& a : bus_->Feed(request.data(), static_cast<int>(request.size()), 9600)) {
                late.insert(late.end(), a.Bytes.begin(), a.Bytes.end());
            }
            return Bytes{};
        };
        for (int i = 0; i < steps && Slot(0).Connected; ++i) {
            if (!late.empty() && engine_->Link().Holding()) {
                Bytes answer;
                answer.swap(late);
                Deliver(answer);
            } else {
                ASSERT_TRUE(port_.Step());
            }
        }
    }
};

TEST_F(EngineAlwaysLate, FourLateAnswersInARowSwitchTheSlotOff) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(4);
    Run(100, 1);
    EXPECT_FALSE(Slot(0).Connected);
    EXPECT_EQ(view_.Count("ShowSlotDroppedLate(0"), 1);
    ASSERT_FALSE(outcomes_.empty());
    EXPECT_EQ(outcomes_.back().Text, msg::kAnswersAfterTimeout);
}

TEST_F(EngineAlwaysLate, AnAnswerMissedNowAndThenKeepsTheSlotOn) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(4);
    Run(300, 3);
    EXPECT_TRUE(Slot(0).Connected);
    EXPECT_EQ(view_.Count("ShowSlotDropped"), 0);
}

// The operator switches the slot off while its retry waits for a quiet line: the retry never goes out, and
// with no slot left the port closes at once.
TEST_F(EngineAlwaysLate, ASlotSwitchedOffWhileItsRetryIsHeldSendsNothingMore) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(2);
    override_ = [](const Bytes&) -> std::optional<Bytes> { return Bytes{}; };
    Transact(2);  // the answer already on its way, then a time-out: the retry waits for a quiet line
    ASSERT_TRUE(engine_->Link().Holding());
    ASSERT_TRUE(Waiting());
    const std::size_t sent = port_.SentBlocks().size();
    engine_->ToggleSlot(0);
    EXPECT_FALSE(engine_->Link().IsOpen());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    while (port_.FireArmedTimer()) {
    }
    EXPECT_EQ(port_.SentBlocks().size(), sent);
}

}  // namespace
}  // namespace tx::testing
