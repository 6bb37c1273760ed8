// A request times out and its answer comes late: the identical retry takes it, and the retry's own answer
// must then meet nobody. The next request reads as many registers with the same function, so the frame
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
    ASSERT_TRUE(FireTimeout());
    ASSERT_EQ(outcomes_.size(), ended + 1);
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorTimeout);
    ASSERT_EQ(LastSent(), c.First);  // the retry, at once

    Deliver(lateAnswer);  // the first answer arrives, during the retry
    ASSERT_EQ(outcomes_.size(), ended + 2);
    EXPECT_TRUE(outcomes_.back().Good);
    EXPECT_EQ(LastSent(), c.First) << "the next request waits for the retry's own answer";

    const std::size_t sent = port_.SentBlocks().size();
    ASSERT_TRUE(port_.Step());  // the retry's own answer: nobody takes it
    EXPECT_EQ(outcomes_.size(), ended + 2);
    EXPECT_EQ(port_.SentBlocks().size(), sent);
    ASSERT_TRUE(FireTimeout());  // the line was quiet: the next request leaves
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

// A controller whose every answer comes after the time-out: each request is answered only in its retry.
// After four such answers in a row the slot goes off, saying so; one missed answer now and then is not
// enough.
class EngineAlwaysLate : public EngineTest {
protected:
    // The device is silent in time for every request (or only for every `every`-th), and its answer to
    // the first sending arrives while the retry waits.
    void Run(int steps, int every) {
        int sent = 0;
        Bytes late, silent;
        override_ = [&](const Bytes& request) -> std::optional<Bytes> {
            if (!late.empty() || ++sent % every != 0) return std::nullopt;
            for (const sim::SimAnswer& a : bus_->Feed(request.data(), static_cast<int>(request.size()), 9600)) {
                late.insert(late.end(), a.Bytes.begin(), a.Bytes.end());
            }
            silent = request;
            return Bytes{};
        };
        for (int i = 0; i < steps && Slot(0).Connected; ++i) {
            const std::vector<Bytes>& blocks = port_.SentBlocks();
            const bool retrySent = blocks.size() >= 2 && blocks.back() == silent && blocks[blocks.size() - 2] == silent;
            if (!late.empty() && retrySent && !engine_->Link().Holding()) {
                port_.ClearPendingAnswers();  // the retry's own answer comes later still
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

}  // namespace
}  // namespace tx::testing
