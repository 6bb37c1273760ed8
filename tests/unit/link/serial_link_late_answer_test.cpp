// One answer, one request: a request that got no answer of its own holds the line until it has been quiet
// for the device's quiet time, counted from the last byte seen; an answer that fits it and comes meanwhile
// is its late answer, for its retry or for nobody, never for another request.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "link/traffic_log.h"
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
const char* const kNoise = "\x93?\n";
constexpr int kAsciiTicks = 18;
constexpr int kAsciiTimeoutMs = kAsciiTicks * kTickMs;
constexpr int kAsciiQuietMs = kQuietPerTimeout * kAsciiTimeoutMs;  // after a time-out

class LateAnswerTest : public ::testing::Test {
protected:
    void Open(const LinkPolicy& tool) {
        link_.emplace(port_, clock_, tool, &owner_);
        link_->SetAnswerHandler([this](const LinkResult& r) {
            results_.emplace_back(reinterpret_cast<const char*>(r.Bytes.data()), static_cast<std::size_t>(r.Count));
            ends_.push_back(r.End);
            late_.push_back(r.Late);
            if (next_) {
                auto next = std::move(next_);
                next_ = nullptr;
                next();
            }
        });
        link_->SetTrafficSink(&log_);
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
    // Moves the clock to `ms` after `fromMs` and fires the trigger, as the port would when it expires.
    void QuietUntil(std::int64_t fromMs, std::int64_t ms) {
        clock_.Advance(fromMs + ms - clock_.NowMs());
        port_.FireArmedTimer();
    }
    int Sent() const { return static_cast<int>(port_.SentBlocks().size()); }
    std::string LogText() const { return log_.Text(); }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    int owner_ = kPortFree;
    TrafficLog log_;
    std::optional<SerialLink> link_;
    std::vector<std::string> results_;
    std::vector<LinkEnd> ends_;
    std::vector<bool> late_;
    std::function<void()> next_;
};

// Request A times out; B is held. A's late answer, after the time-out and before the quiet time is over,
// is A's: dropped (A's owner has had its end), and the line is free at once, every sending answered.
TEST_F(LateAnswerTest, AnotherRequestIsHeldAndALateAnswerNeverMeetsIt) {
    Open(MonitorLinkPolicy());
    const std::int64_t sentAt = clock_.NowMs();
    Send(kFirstRequest);
    TimesOutThen(kSecondRequest);
    EXPECT_EQ(Sent(), 1);
    EXPECT_TRUE(link_->Holding());

    clock_.Advance(1500);
    port_.Deliver(kFirstAnswer);  // A's answer, 1.5 s after its time-out
    EXPECT_FALSE(link_->Holding());
    ASSERT_EQ(Sent(), 2);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
    EXPECT_EQ(results_.size(), 1u);
    port_.Deliver(kSecondAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1], kSecondAnswer);
    EXPECT_NE(LogText().find("late answer to an earlier request: dropped"), std::string::npos) << LogText();
    // A answered 2.5 s after it was sent: it is waited for half as long again from now on.
    const int lateness = static_cast<int>(clock_.NowMs() - sentAt);
    EXPECT_EQ(link_->QuietMs(1, kAsciiTicks), lateness * 3 / 2);
    EXPECT_NE(LogText().find("quiet time of address 1 now " + std::to_string(lateness * 3 / 2) + " ms"),
              std::string::npos)
        << LogText();
}

// The identical retry waits too; A's late answer is handed to it, and it never goes on the wire.
TEST_F(LateAnswerTest, TheRetryIsHeldAndTakesTheLateAnswer) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    TimesOutThen(kFirstRequest);
    EXPECT_EQ(Sent(), 1);
    EXPECT_TRUE(link_->Holding());

    next_ = [this] { Send(kSecondRequest); };
    clock_.Advance(300);
    port_.Deliver(kFirstAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1], kFirstAnswer);
    EXPECT_EQ(ends_[1], LinkEnd::Complete);
    EXPECT_TRUE(late_[1]);
    ASSERT_EQ(Sent(), 2);  // B leaves at once: A had its one answer
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
}

// When the quiet time passes, the retry goes; an answer to it is late (it may be its twin's), and the
// line stays held for the other sending's answer, which is dropped, never met by B.
TEST_F(LateAnswerTest, ARetrySentAfterTheQuietHoldsTheLineForItsTwinsAnswer) {
    Open(MonitorLinkPolicy());
    const std::int64_t sentAt = clock_.NowMs();
    Send(kFirstRequest);
    TimesOutThen(kFirstRequest);
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), (kQuietPerTimeout - 1) * kAsciiTicks);
    QuietUntil(sentAt, kAsciiQuietMs);
    ASSERT_EQ(Sent(), 2);

    next_ = [this] { Send(kSecondRequest); };
    clock_.Advance(100);
    port_.Deliver(kFirstAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_FALSE(late_[1]) << "its own, or its twin's: the link cannot tell";
    EXPECT_EQ(Sent(), 2);
    EXPECT_TRUE(link_->Holding());
    clock_.Advance(900);
    port_.Deliver(kFirstAnswer);  // the other sending's answer: dropped, and every sending has had its own
    EXPECT_EQ(results_.size(), 2u);
    ASSERT_EQ(Sent(), 3);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
}

// A first sending that was lost: its retry's prompt answer holds the line for twice the gap between the
// sendings, and when nothing more comes the line is free and nothing was learnt. Lost answer after lost
// answer, the quiet time never grows (each retry's answer is no lateness of the device).
TEST_F(LateAnswerTest, ALostAnswerTeachesNoLatenessAndTheLineIsFreeAfterTheTwinsTime) {
    Open(MonitorLinkPolicy());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t sentAt = clock_.NowMs();
        const int before = Sent();
        Send(kFirstRequest);
        TimesOutThen(kFirstRequest);
        QuietUntil(sentAt, kAsciiQuietMs);
        ASSERT_EQ(Sent(), before + 2);
        const std::int64_t retryAt = clock_.NowMs();

        next_ = [this] { Send(kSecondRequest); };
        clock_.Advance(100);
        port_.Deliver(kFirstAnswer);
        EXPECT_EQ(Sent(), before + 2) << "held for the twin";
        const std::int64_t twinMs = kTwinQuietPerGap * (retryAt - sentAt);
        EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), (twinMs + kTickMs - 1) / kTickMs);
        QuietUntil(clock_.NowMs(), twinMs);
        ASSERT_EQ(Sent(), before + 3);
        EXPECT_EQ(link_->QuietMs(1, kAsciiTicks, false), kAsciiTimeoutMs);
        EXPECT_FALSE(link_->AnsweredLate(1));
        port_.Deliver(kSecondAnswer);
    }
    EXPECT_EQ(LogText().find("quiet time of address"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("ms for the retry's own answer"), std::string::npos) << "the wait is explained";
}

// Noise with an LF ends A early and is none of its answer: A holds the line for its time-out, counted
// from the last byte seen.
TEST_F(LateAnswerTest, TheQuietCountsFromTheLastByteSeen) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    next_ = [this] { Send(kSecondRequest); };
    clock_.Advance(50);
    port_.Deliver(kNoise);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(Sent(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kAsciiTicks);
        clock_.Advance(kAsciiTimeoutMs / 2);
        port_.Deliver("x");  // more noise: the quiet starts again
    }
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kAsciiTicks);
    EXPECT_EQ(Sent(), 1);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(Sent(), 2);
    EXPECT_EQ(port_.LastSent(), BytesOf(kSecondRequest));
}

// A line that is never quiet holds a request no longer than twice the quiet time.
TEST_F(LateAnswerTest, ALineNeverQuietHoldsARequestAtMostTwiceTheQuietTime) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    next_ = [this] { Send(kSecondRequest); };
    port_.Deliver(kNoise);
    const std::int64_t heldAt = clock_.NowMs();
    while (Sent() == 1) {
        ASSERT_LE(clock_.NowMs() - heldAt, 2 * kAsciiTimeoutMs);
        clock_.Advance(40);
        port_.Deliver("x");
        if (port_.ArmedTicks(link_->TimerHandle()) * kTickMs <= 40) port_.FireArmedTimer();
    }
    EXPECT_GE(clock_.NowMs() - heldAt, 2 * kAsciiTimeoutMs - 40);
}

// No hold after a good answer, a broadcast (nobody answers it) or a search probe (each at another address
// or line setting).
TEST_F(LateAnswerTest, NoHoldAfterAGoodAnswerABroadcastOrAProbe) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    port_.Deliver(kFirstAnswer);
    EXPECT_FALSE(link_->Holding());
    EXPECT_FALSE(late_.back());
    Send(kSecondRequest, 5, false);
    TimesOutThen(kSecondRequest);
    EXPECT_EQ(Sent(), 3);
    EXPECT_FALSE(link_->Holding());

    link_.reset();
    Open(ProtocolLinkPolicy());
    Send(kFirstRequest, 2);
    TimesOutThen(kSecondRequest, 2);
    EXPECT_EQ(Sent(), 5);
}

// The RTU time-out of 2 ticks is shorter than a slow controller's answer: the quiet lasts at least
// kLeastQuietTicks.
TEST_F(LateAnswerTest, AShortTimeOutStillWaitsTheLeastQuiet) {
    Open(RecorderLinkPolicy());
    Send(kFirstRequest, 2);
    TimesOutThen(kSecondRequest, 2);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), kLeastQuietTicks - 2);
}

// A request held is abandoned, or the port closed: nothing goes out later; a fresh port holds nothing.
TEST_F(LateAnswerTest, AHeldRequestIsForgottenOnAbandonAndClose) {
    Open(MonitorLinkPolicy());
    Send(kFirstRequest);
    TimesOutThen(kSecondRequest);
    link_->Abandon();
    EXPECT_FALSE(link_->Waiting());
    EXPECT_TRUE(link_->Holding());
    port_.Deliver(kFirstAnswer);  // A's answer: the line is free, and nothing was waiting for it
    EXPECT_FALSE(link_->Holding());
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(results_.size(), 1u);

    Send(kFirstRequest);
    TimesOutThen(kSecondRequest);
    const int handle = link_->TimerHandle();
    link_->Close();
    EXPECT_FALSE(link_->Holding());
    EXPECT_FALSE(port_.IsArmed(handle));
    port_.RaiseEvent(TriggerKind::TimerExpired, handle, 0);
    EXPECT_EQ(Sent(), 2);
    ASSERT_TRUE(link_->Open(CommSettings{}));
    Send(kSecondRequest);
    EXPECT_EQ(Sent(), 3);
}

// An echo that went wrong on arriving bytes ends the request before its answer: the request holds the line.
TEST_F(LateAnswerTest, AnEchoFaultOnArrivingBytesHoldsTheLine) {
    Open(MonitorLinkPolicy());
    link_->SetEchoMode(EchoMode::On);
    Send(kFirstRequest);
    port_.Deliver(":0203");
    ASSERT_EQ(ends_.back(), LinkEnd::EchoFault);
    EXPECT_TRUE(link_->Holding());
    Send(kSecondRequest);
    EXPECT_EQ(Sent(), 1);
}

}  // namespace
}  // namespace tx
