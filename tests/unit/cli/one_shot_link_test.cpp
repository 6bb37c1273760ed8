// A one-shot verb on a line that another client left busy: the first request waits for a quiet line
// (what arrives before is dropped and traced), and a refused answer is asked once more, where asking
// twice does what asking once does. Scripted port and manual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/one_shot_link.h"
#include "cli/verb_registry.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "support/simulated_bus.h"

namespace tx::cli {
namespace {

// The port's events as a verb's event loop would deliver them, and bytes that arrive by themselves at set
// times (a killed client's answer on its way).
class ScriptedPump : public LinePump {
public:
    // The pump keeps references to the port and the clock, so those must exist first. The fixture
    // declares port_ and clock_ before pump_ for this reason.
    ScriptedPump(ScriptedComPort& port, ManualClock& clock) : port_(port), clock_(clock) {}
    // Run steps the port until Stop is called or Step has nothing left to do. It returns true only
    // if Stop ended it. stopped_ is cleared at the start so that a Stop from an earlier Run cannot
    // end this one at once.
    bool Run() override {
        stopped_ = false;
        while (!stopped_ && port_.Step()) {
        }
        return stopped_;
    }
    void Stop() override { stopped_ = true; }
    // Pass moves the clock forward, then delivers every arrival that is now due. Only the front
    // entry is checked, so arrivals must be added in rising time order. For example, with the
    // clock at 5'000 and an arrival at 5'040, Pass(30) delivers nothing and a further Pass(20)
    // delivers it.
    void Pass(int ms) override {
        clock_.Advance(ms);
        while (!arrivals_.empty() && arrivals_.front().first <= clock_.NowMs()) {
            port_.Deliver(arrivals_.front().second);
            arrivals_.erase(arrivals_.begin());
        }
    }
    // Appended without sorting, which is why the time order is up to the caller.
    void ArriveAt(std::int64_t ms, Bytes bytes) { arrivals_.emplace_back(ms, std::move(bytes)); }

private:
    ScriptedComPort& port_;
    ManualClock& clock_;
    bool stopped_ = false;
    std::vector<std::pair<std::int64_t, Bytes>> arrivals_;
};

// Records every traffic frame, dropped ones included, so tests can count drops and check their
// order.
class FrameLog : public TrafficSink {
public:
    void Take(const TrafficFrame& frame) override { Frames.push_back(frame); }
    std::vector<TrafficFrame> Frames;
};

class OneShot : public ::testing::Test {
protected:
    OneShot() {
        // 9600 baud, 7 data bits and parity code 1 match the ASCII framing configured for the
        // simulated device at address 1.
        settings_.BaudRate = 9600;
        settings_.DataBits = 7;
        settings_.ParityCode = 1;
        link_.emplace(port_, clock_, pump_, settings_, 1, EchoMode::Off, &log_,
                      [this](const std::string& text) { notes_.push_back(text); });
        // Open must succeed before any Run, since every test depends on it.
        EXPECT_TRUE(link_->Open());
        // The bus calls this override for each request that reaches it and records the send time
        // first. Returning nullopt lets the simulated device answer normally. While refusals_ is
        // positive, the stale answer is returned instead and the count goes down, so refusals_ = 1
        // spoils only the first send.
        bus_.SetOverride([this](const Bytes&) -> std::optional<Bytes> {
            sentAt_.push_back(clock_.NowMs());
            if (refusals_ == 0) return std::nullopt;
            --refusals_;
            return Stale();
        });
    }

    // The answer to a PV/SV read that a killed client had asked for.
    Bytes Stale() {
        // A 4-register read at 0x4700 is fed to the simulated bus directly, and its answer pieces
        // are joined. Because it answers a different request than the one under test, the link
        // must refuse it.
        const Bytes read = Request(kFunctionRead, 0x4700, 4);
        Bytes answer;
        for (const sim::SimAnswer& a : bus_.Bus().Feed(read.data(), static_cast<int>(read.size()), 9600)) {
            answer.insert(answer.end(), a.Bytes.begin(), a.Bytes.end());
        }
        return answer;
    }
    static Bytes Request(int function, int reg, int value) {
        std::uint8_t frame[kRequestBufferSize];
        // false selects non-RTU framing for address 1, and BuildRequest returns the length it
        // wrote into the stack buffer.
        const int length = BuildRequest(false, 1, function, reg, value, frame);
        return Bytes(frame, frame + length);
    }
    int Dropped() const {
        int n = 0;
        for (const TrafficFrame& f : log_.Frames) n += f.End == TrafficEnd::Dropped ? 1 : 0;
        return n;
    }

    ScriptedComPort port_;
    // The clock starts at 5'000 ms, so every time in the tests is an offset from 5'000.
    ManualClock clock_{5'000};
    ScriptedPump pump_{port_, clock_};
    test::SimulatedBus bus_{port_, clock_, {"addr=1,model=B,framing=ascii"}, 0x5A5A};
    CommSettings settings_;
    FrameLog log_;
    std::vector<std::string> notes_;
    // This is optional so the link can be built in the constructor only after settings_ is filled
    // in.
    std::optional<OneShotLink> link_;
    int refusals_ = 0;  // answers the line gives in place of the device's (a killed client's)
    std::vector<std::int64_t> sentAt_;
};

TEST_F(OneShot, TheFirstRequestWaitsForAQuietLineAndDropsWhatCameBefore) {
    const Bytes stale = Stale();
    // The stale bytes land at 5'040, during the quiet wait. The wait starts over from that byte,
    // so the send can come no earlier than 5'040 + kQuietLineMs.
    pump_.ArriveAt(5'040, stale);
    const TransactionOutcome outcome = link_->Run(kFunctionIdentify, 0x0012, 3);

    EXPECT_TRUE(outcome.Good()) << outcome.Text();
    ASSERT_EQ(sentAt_.size(), 1u);
    EXPECT_GE(sentAt_[0], 5'040 + kQuietLineMs) << "quiet counted from the last byte";
    ASSERT_GE(log_.Frames.size(), 2u);
    // The stale bytes appear as one dropped frame of their exact length, logged before the request
    // that follows them.
    EXPECT_EQ(log_.Frames[0].End, TrafficEnd::Dropped);
    EXPECT_EQ(log_.Frames[0].Length, static_cast<int>(stale.size()));
    EXPECT_EQ(log_.Frames[1].Direction, TrafficDirection::Sent);
    EXPECT_TRUE(notes_.empty());

    link_->Run(kFunctionRead, 0x472A, 1);
    EXPECT_EQ(sentAt_.size(), 2u);
    // The second request goes out at the same clock time as the first, because no further quiet
    // wait happens after the first request.
    EXPECT_EQ(sentAt_[1], sentAt_[0]) << "only the first request waits";
}

TEST_F(OneShot, AQuietLineCostsOnlyTheQuietTime) {
    EXPECT_TRUE(link_->Run(kFunctionIdentify, 0x0012, 3).Good());
    ASSERT_EQ(sentAt_.size(), 1u);
    // With nothing arriving, the send comes within one quiet period plus one polling step of the
    // start.
    EXPECT_LE(sentAt_[0] - 5'000, kQuietLineMs + kQuietLineStepMs);
    EXPECT_EQ(Dropped(), 0);
}

TEST_F(OneShot, ARefusedAnswerIsAskedOnceMore) {
    refusals_ = 1;
    const TransactionOutcome outcome = link_->Run(kFunctionIdentify, 0x0012, 3);
    EXPECT_TRUE(outcome.Good()) << outcome.Text();
    ASSERT_EQ(port_.SentBlocks().size(), 2u);
    // The second block sent is byte for byte the first, and the retry is reported through exactly
    // one note.
    EXPECT_EQ(port_.SentBlocks()[0], port_.SentBlocks()[1]);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_NE(notes_[0].find("asking once more"), std::string::npos) << notes_[0];
}

// What is asked once more and what is not, and how a second refusal ends.
struct AgainCase {
    // Name becomes the test name. Refusals is the number of stale answers, Sends the expected
    // count of sent blocks, and Good the expected outcome.
    const char* Name;
    int Function;
    int Register;
    int Value;
    int Refusals;
    int Sends;
    bool Good;
};

class AskedAgain : public OneShot, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(AskedAgain, OnlyWhereAskingTwiceChangesNothing) {
    const AgainCase& c = GetParam();
    refusals_ = c.Refusals;
    const TransactionOutcome outcome = link_->Run(c.Function, c.Register, c.Value);
    EXPECT_EQ(static_cast<int>(port_.SentBlocks().size()), c.Sends);
    EXPECT_EQ(outcome.Good(), c.Good) << outcome.Text();
    if (!c.Good) {
        // Any failed outcome must carry text explaining it.
        EXPECT_FALSE(outcome.Text().empty());
    }
}

// A read refused twice is sent twice and then fails, with no third attempt. A register write
// refused once is sent again and succeeds. The write to 0x106F and the read at 0x474C are sent
// once only, even when refused.
INSTANTIATE_TEST_SUITE_P(
    Requests, AskedAgain,
    ::testing::Values(AgainCase{"ReadRefusedTwice", kFunctionRead, 0x4700, 2, 2, 2, false},
                      AgainCase{"RegisterWriteRefusedOnce", kFunctionWrite, 0x4701, 300, 1, 2, true},
                      AgainCase{"KeyToggleIsNotRepeated", kFunctionWrite, 0x106F, 0x2222, 1, 1, false},
                      AgainCase{"StreamReadIsNotRepeated", kFunctionRead, 0x474C, 1, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OneShot, ALineThatNeverGoesQuietEndsWithAClearWord) {
    // Bytes arrive every half quiet period for twice the bound, so the line is never quiet for
    // kQuietLineMs. The link has to give up within the bound.
    for (std::int64_t at = 5'000; at < 5'000 + 2 * kQuietLineBoundMs; at += kQuietLineMs / 2) {
        pump_.ArriveAt(at, BytesOf("\x01\x02"));
    }
    try {
        link_->Run(kFunctionIdentify, 0x0012, 3);
        FAIL() << "a request went out";
    } catch (const VerbFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("did not go quiet"), std::string::npos) << failure.what();
    }
    // Nothing is sent, the give-up comes within the bound plus one step, and everything received
    // counts as one dropped frame.
    EXPECT_TRUE(port_.SentBlocks().empty());
    EXPECT_LE(clock_.NowMs() - 5'000, kQuietLineBoundMs + kQuietLineStepMs);
    EXPECT_EQ(Dropped(), 1);
}

}  // namespace
}  // namespace tx::cli
