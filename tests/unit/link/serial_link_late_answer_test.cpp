// A request that ended by its time-out may still be answered, late: that answer must never meet a later
// request, which would take it for its own.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"
#include "recorder/recorder_link.h"

namespace tx {
namespace {

// Two reads of one register from one device: the same function and answer length, so neither answer can
// be told from the other's by its frame.
const char* const kFirstRequest = ":0103472800018C\r\n";
const char* const kSecondRequest = ":01034751000163\r\n";
const char* const kFirstAnswer = ":01030200FA00\r\n";
const char* const kSecondAnswer = ":010302000EEC\r\n";
constexpr int kAsciiTicks = 18;

class LateAnswerTest : public ::testing::Test {
protected:
    void Open(const LinkPolicy& tool) {
        link_.emplace(port_, clock_, tool, &owner_);
        link_->SetAnswerHandler([this](const LinkResult& r) {
            results_.emplace_back(reinterpret_cast<const char*>(r.Bytes.data()), static_cast<std::size_t>(r.Count));
            ends_.push_back(r.End);
            if (next_) {
                auto next = std::move(next_);
                next_ = nullptr;
                next();
            }
        });
        ASSERT_TRUE(link_->Open(CommSettings{}));
    }
    void Send(const char* request, int ticks = kAsciiTicks, bool answered = true) {
        SendOptions options;
        options.TimeoutTicks = ticks;
        options.AnswerExpected = answered;
        const Bytes frame = BytesOf(request);
        ASSERT_TRUE(link_->Send(frame.data(), static_cast<int>(frame.size()), options));
    }
    // The request times out, and the handler sends `then` at once, as the tools do.
    void TimesOutThen(const char* then, int ticks = kAsciiTicks) {
        next_ = [this, then, ticks] { Send(then, ticks); };
        clock_.Advance(ticks * kTickMs);
        ASSERT_TRUE(port_.FireArmedTimer());
        ASSERT_EQ(ends_.back(), LinkEnd::NoAnswer);
    }
    int Sent() const { return static_cast<int>(port_.SentBlocks().size()); }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    int owner_ = kPortFree;
    std::optional<SerialLink> link_;
    std::vector<std::string> results_;
    std::vector<LinkEnd> ends_;
    std::function<void()> next_;
};

// Request A times out; B is held until the line has been quiet for A's time-out, so A's late answer is
// dropped rather than taken as B's.
TEST_F(LateAnswerTest, AnotherRequestWaitsForQuietAfterATimeOut) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    TimesOutThen(kSecondRequest);
    EXPECT_EQ(Sent(), 1);
    EXPECT_TRUE(link_->Settling());
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kAsciiTicks);

    clock_.Advance(200);
    port_.Deliver(kFirstAnswer);  // A's answer, 200 ms after its time-out
    EXPECT_EQ(Sent(), 1);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(Sent(), 2);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
    port_.Deliver(kSecondAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1], kSecondAnswer);
}

// The identical retry leaves at once and may take A's late answer (it says what its own would); its own
// answer then lands in the settle after it, never in B with the same function and length.
TEST_F(LateAnswerTest, AnIdenticalRetryLeavesAtOnceAndTheLineSettlesAfterIt) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    TimesOutThen(kFirstRequest);
    ASSERT_EQ(Sent(), 2);
    EXPECT_FALSE(link_->Settling());

    next_ = [this] { Send(kSecondRequest); };
    clock_.Advance(200);
    port_.Deliver(kFirstAnswer);  // A's late answer, taken by its retry
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1], kFirstAnswer);
    EXPECT_EQ(Sent(), 2);  // B is held
    EXPECT_TRUE(link_->Settling());

    clock_.Advance(100);
    port_.Deliver(kFirstAnswer);  // the retry's own answer: dropped
    EXPECT_EQ(results_.size(), 2u);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(Sent(), 3);
    port_.Deliver(kSecondAnswer);
    ASSERT_EQ(results_.size(), 3u);
    EXPECT_EQ(results_[2], kSecondAnswer);
}

// The RTU time-out of 2 ticks is shorter than a slow controller's answer: the quiet lasts at least
// kLateQuietMinTicks.
TEST_F(LateAnswerTest, AShortTimeOutStillWaitsTheLeastQuiet) {
    Open(RecorderLinkPolicy());
    Send(kFirstRequest, 2);
    TimesOutThen(kSecondRequest, 2);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kLateQuietMinTicks);
}

// A broadcast is answered by nobody, and the protocol dialog's probes move on to another address or
// line: neither waits after a time-out.
TEST_F(LateAnswerTest, NoWaitAfterABroadcastOrAProbe) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest, 5, false);
    TimesOutThen(kSecondRequest);
    EXPECT_EQ(Sent(), 2);
    EXPECT_FALSE(link_->Settling());

    link_.reset();
    Open(ProtocolLinkPolicy());
    Send(kFirstRequest, 2);
    TimesOutThen(kSecondRequest, 2);
    EXPECT_EQ(Sent(), 4);
}

// A request held after a time-out is abandoned or the port closed: nothing goes out later.
TEST_F(LateAnswerTest, AHeldRequestIsForgottenOnClose) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    TimesOutThen(kSecondRequest);
    link_->Close();
    EXPECT_FALSE(link_->Settling());
    ASSERT_TRUE(link_->Open(CommSettings{}));
    Send(kSecondRequest);
    EXPECT_EQ(Sent(), 2);
}

}  // namespace
}  // namespace tx
