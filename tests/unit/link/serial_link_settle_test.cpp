// The line settles after an answer that was none: noise with an LF that ended a request early must not
// leave the real answer to meet the next request.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "link/traffic_log.h"
#include "monitor/monitor_link.h"

namespace tx {
namespace {

const char* const kFirstRequest = ":010347000002B3\r\n";
const char* const kSecondRequest = ":020347000002B2\r\n";
const char* const kFirstAnswer = ":01030400FA012CD1\r\n";
const char* const kSecondAnswer = ":02030400FA012CD0\r\n";
const char* const kNoise = "\x93?\n";
constexpr int kTicks = 18;

class SettleTest : public ::testing::Test {
protected:
    void SetUp() override {
        link_.emplace(port_, clock_, MonitorLinkPolicy(), &owner_);
        link_->SetAnswerHandler([this](const LinkResult& r) {
            results_.push_back(r);
            // As the tools do: an answer that is not this request's is rejected.
            const Bytes got(r.Bytes.begin(), r.Bytes.begin() + r.Count);
            if (got != BytesOf(expected_)) link_->RejectAnswer();
            if (sendNext_) Send(kSecondRequest, kSecondAnswer);
        });
        CommSettings settings;
        ASSERT_TRUE(link_->Open(settings));
    }
    void Send(const char* request, const char* answer) {
        expected_ = answer;
        SendOptions options;
        options.TimeoutTicks = kTicks;
        const Bytes frame = BytesOf(request);
        sendNext_ = false;
        ASSERT_TRUE(link_->Send(frame.data(), static_cast<int>(frame.size()), options));
    }
    // The first request ends on noise with an LF; the handler sends the second one at once.
    void FirstEndsOnNoise() {
        const std::size_t before = results_.size();
        Send(kFirstRequest, kFirstAnswer);
        sendNext_ = true;
        port_.Deliver(kNoise);
        ASSERT_EQ(results_.size(), before + 1);
        EXPECT_EQ(results_.back().End, LinkEnd::Complete);
    }
    int Sent() const { return static_cast<int>(port_.SentBlocks().size()); }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    int owner_ = kPortFree;
    std::optional<SerialLink> link_;
    std::vector<LinkResult> results_;
    const char* expected_ = "";
    bool sendNext_ = false;
};

TEST_F(SettleTest, RealAnswerAfterNoiseIsDroppedAndTheNextRequestWaitsForQuiet) {
    FirstEndsOnNoise();
    EXPECT_EQ(Sent(), 1);  // held
    EXPECT_TRUE(link_->Waiting());
    EXPECT_TRUE(link_->Settling());
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kTicks);

    clock_.Advance(30);
    port_.Deliver(kFirstAnswer);  // the first request's real answer: dropped, the quiet starts anew
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_EQ(port_.BytesWaiting(), 0);
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kTicks);

    ASSERT_TRUE(port_.FireArmedTimer());  // quiet for the time-out: the second request leaves
    EXPECT_FALSE(link_->Settling());
    ASSERT_EQ(Sent(), 2);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kTicks);

    port_.Deliver(kSecondAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(Bytes(results_[1].Bytes.begin(), results_[1].Bytes.begin() + results_[1].Count), BytesOf(kSecondAnswer));
    EXPECT_FALSE(link_->Settling());  // a good answer: the next request would leave at once
}

TEST_F(SettleTest, NoSettlingAfterGoodAnswers) {
    Send(kFirstRequest, kFirstAnswer);
    sendNext_ = true;
    port_.Deliver(kFirstAnswer);
    EXPECT_EQ(Sent(), 2);
    EXPECT_FALSE(link_->Settling());
    port_.Deliver(kSecondAnswer);
    Send(kFirstRequest, kFirstAnswer);
    EXPECT_EQ(Sent(), 3);
}

// A line that never goes quiet holds the request no longer than the earlier time-out and the slack.
TEST_F(SettleTest, ContinuousNoiseHoldsTheRequestWithinTheBound) {
    FirstEndsOnNoise();
    const std::int64_t rejectedAt = clock_.NowMs();
    const std::int64_t boundMs = static_cast<std::int64_t>(kTicks + kSettleSlackTicks) * kTickMs;
    while (Sent() == 1) {
        // The trigger never runs past the bound.
        const int armed = port_.ArmedTicks(link_->TimerHandle());
        ASSERT_GT(armed, 0);
        EXPECT_LE(clock_.NowMs() - rejectedAt + armed * kTickMs, boundMs + kTickMs);
        ASSERT_LE(clock_.NowMs() - rejectedAt, boundMs);
        clock_.Advance(40);
        port_.Deliver("x");
    }
    EXPECT_GE(clock_.NowMs() - rejectedAt, boundMs);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
    // The request then ends as any other: here by its time-out, the line being noise.
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1].End, LinkEnd::NoAnswer);
}

TEST_F(SettleTest, AbandonDuringTheSettleSendsNothingAndTheLineStillSettles) {
    TrafficLog log;
    link_->SetTrafficSink(&log);
    FirstEndsOnNoise();
    link_->Abandon();
    EXPECT_FALSE(link_->Waiting());
    EXPECT_TRUE(link_->Settling());
    port_.Deliver(kFirstAnswer);
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_FALSE(link_->Settling());
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_EQ(log.Size(), 2u);  // the first request and its end; nothing of the held one

    // Abandoned again while a new request is held, and a late timer event: still nothing goes out.
    FirstEndsOnNoise();
    link_->Abandon();
    Send(kSecondRequest, kSecondAnswer);
    link_->Abandon();
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_EQ(Sent(), 2);
    EXPECT_EQ(results_.size(), 2u);
}

TEST_F(SettleTest, CloseDuringTheSettleForgetsItAndTheHeldRequest) {
    FirstEndsOnNoise();
    const int handle = link_->TimerHandle();
    link_->Close();
    EXPECT_FALSE(link_->Settling());
    EXPECT_FALSE(link_->Waiting());
    EXPECT_FALSE(port_.IsArmed(handle));
    port_.RaiseEvent(TriggerKind::TimerExpired, handle, 0);
    port_.Deliver(kFirstAnswer);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(results_.size(), 1u);

    ASSERT_TRUE(link_->Open(CommSettings{}));  // a fresh port: the request leaves at once
    Send(kSecondRequest, kSecondAnswer);
    EXPECT_EQ(Sent(), 2);
}

// An echo that went wrong on arriving bytes ends the request before its answer: the link settles by itself.
TEST_F(SettleTest, AnEchoFaultOnArrivingBytesSettlesTheLine) {
    link_->SetEchoMode(EchoMode::On);
    Send(kFirstRequest, kFirstAnswer);
    port_.Deliver(":0203");
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::EchoFault);
    EXPECT_TRUE(link_->Settling());
    Send(kSecondRequest, kSecondAnswer);
    EXPECT_EQ(Sent(), 1);
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_EQ(Sent(), 2);
}

}  // namespace
}  // namespace tx
