/*
 * Tests SerialLink against a scripted port and a manual clock: opening and port ownership, how
 * each tool's policy ends a request (complete by length or LF, silence, or no answer), when the
 * trigger is armed, receive-buffer overflow, stray events, a handler that sends again, closing,
 * the RTU gap, and the time-out tick tables. Each fixture test builds a link with Start, sends
 * with Send, then drives it by delivering bytes and firing the armed timer on the port. Results
 * reach the answer handler in order and are kept in results_ for the checks.
 */
#include "link/serial_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"
#include "recorder/recorder_link.h"

namespace tx {
namespace {

const Bytes kRtuRequest = {0x01, 0x03, 0x47, 0x00, 0x00, 0x02, 0xD0, 0xBF};
const Bytes kRtuReadAnswer = {0x01, 0x03, 0x04, 0x00, 0xFA, 0x01, 0x2C, 0xDA, 0x4F};  // 2 registers
const Bytes kRtuWriteEcho = {0x01, 0x06, 0x47, 0x01, 0x00, 0x10, 0xCD, 0x72};
const Bytes kRtuException = {0x01, 0x83, 0x02, 0xC0, 0xF1};
const char* const kAsciiRequest = ":010347000002B3\r\n";
const char* const kAsciiAnswer = ":01030400FA012CD1\r\n";

class LinkTest : public ::testing::Test {
protected:
    // Re-creates the link on every call, so a loop may call it again after link_.reset(). RTU
    // opens with 8 data bits and parity code 0, ASCII with 7 data bits and parity code 1.
    void Start(const LinkPolicy& tool, bool isRtu, int baudRate = 9600) {
        link_.emplace(port_, clock_, tool, &owner_);
        link_->SetAnswerHandler([this](const LinkResult& r) { results_.push_back(r); });
        CommSettings settings;
        settings.PortNumber = 3;
        settings.BaudRate = baudRate;
        settings.DataBits = isRtu ? 8 : 7;
        settings.ParityCode = isRtu ? 0 : 1;
        settings.IsRtu = isRtu;
        ASSERT_TRUE(link_->Open(settings));
    }
    // The frame follows the open link's framing. ExpectedLength stays 0 unless a test passes one,
    // so tests without it rely on the policy's own rules for ending an answer.
    void Send(int ticks, int expectedLength = 0) {
        const Bytes frame = link_->IsRtu() ? kRtuRequest : BytesOf(kAsciiRequest);
        SendOptions options;
        options.TimeoutTicks = ticks;
        options.ExpectedLength = expectedLength;
        ASSERT_TRUE(link_->Send(frame.data(), static_cast<int>(frame.size()), options));
    }
    int Handle() const { return link_->TimerHandle(); }
    // Copies only the first Count bytes, because a result's buffer can hold more than was
    // received.
    Bytes Received(const LinkResult& r) const { return Bytes(r.Bytes.begin(), r.Bytes.begin() + r.Count); }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    int owner_ = kPortFree;
    // Declared after port_, so the link is destroyed before the port it refers to. The optional
    // lets tests reset and re-create the link within one test.
    std::optional<SerialLink> link_;
    std::vector<LinkResult> results_;
};

// Opening records the tool's owner value, takes the given settings, and creates one trigger that
// is not armed until a request is sent.
TEST_F(LinkTest, OpenTakesSettingsOwnerAndOneStoppedTrigger) {
    Start(RecorderLinkPolicy(), true, 19200);
    EXPECT_EQ(owner_, kPortRecorder);
    EXPECT_EQ(port_.PortNumber(), 3);
    EXPECT_EQ(port_.Settings().BaudRate, 19200);
    EXPECT_EQ(port_.Settings().DataBits, 8);
    EXPECT_NE(Handle(), 0);
    EXPECT_FALSE(port_.IsArmed(Handle()));

    EXPECT_TRUE(link_->Open(CommSettings{}));  // already open: nothing changes
    EXPECT_EQ(port_.OpenCount(), 1);
    EXPECT_EQ(port_.Settings().BaudRate, 19200);

    link_->Close();
    EXPECT_EQ(owner_, kPortFree);
    EXPECT_FALSE(port_.IsOpen());
    // Once closed, Send fails before anything is written to the port.
    EXPECT_FALSE(link_->Send(kRtuRequest.data(), 8, SendOptions{}));
    EXPECT_TRUE(port_.SentBlocks().empty());
}

// A failed open passes the port's error text through unchanged and leaves the shared owner value
// free.
TEST_F(LinkTest, FailedOpenLeavesPortOwnerAlone) {
    port_.SetOpenFailure("Cannot open /dev/ttyUSB0: no such device");
    SerialLink link(port_, clock_, MonitorLinkPolicy(), &owner_);
    EXPECT_FALSE(link.Open(CommSettings{}));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(owner_, kPortFree);
    EXPECT_EQ(link.ErrorText(), "Cannot open /dev/ttyUSB0: no such device");
}

// Start writes these values into owner_ on open; kPortRecorder is what the recorder policy sets in
// the first test.
TEST_F(LinkTest, OwnerValuePerTool) {
    EXPECT_EQ(ProtocolLinkPolicy().PortOwner, 2);
    EXPECT_EQ(MonitorLinkPolicy().PortOwner, 3);
    EXPECT_EQ(RecorderLinkPolicy().PortOwner, 4);
}

// With an expected length of 9, the first 4-byte burst only re-arms the trigger, and the ninth
// byte completes the request and disarms it.
TEST_F(LinkTest, RtuReadCompletesAtNineBytesAcrossBursts) {
    Start(MonitorLinkPolicy(), true);
    Send(2, 9);
    EXPECT_TRUE(link_->Waiting());
    EXPECT_EQ(port_.LastSent(), kRtuRequest);
    port_.Deliver(Bytes(kRtuReadAnswer.begin(), kRtuReadAnswer.begin() + 4));
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(port_.ArmedTicks(Handle()), 2);
    port_.Deliver(Bytes(kRtuReadAnswer.begin() + 4, kRtuReadAnswer.end()));
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Complete);
    EXPECT_EQ(Received(results_[0]), kRtuReadAnswer);
    EXPECT_FALSE(link_->Waiting());
    EXPECT_FALSE(port_.IsArmed(Handle()));
}

// No expected length is given, yet the 8 bytes of a write echo complete the request for the
// recorder.
TEST_F(LinkTest, RtuWriteEchoCompletesAtEightBytes) {
    Start(RecorderLinkPolicy(), true);
    Send(2);
    port_.Deliver(Bytes(kRtuWriteEcho.begin(), kRtuWriteEcho.begin() + 1));
    port_.Deliver(Bytes(kRtuWriteEcho.begin() + 1, kRtuWriteEcho.end()));
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Complete);
    EXPECT_EQ(results_[0].Count, 8);
}

// Five bytes neither complete the request nor end it at once: the recorder hands them over as
// Silence when the first time-out fires.
TEST_F(LinkTest, RtuExceptionEndsBySilenceAtFirstTimeoutForRecorder) {
    Start(RecorderLinkPolicy(), true);
    Send(2);
    port_.Deliver(kRtuException);
    EXPECT_TRUE(results_.empty());
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Silence);
    EXPECT_EQ(Received(results_[0]), kRtuException);
}

// Nine bytes are expected but only 5 arrive. The first firing ends nothing: it marks a partial RTU
// answer and re-arms for the same 3 ticks. The second firing ends the request as Silence with the
// 5 bytes and clears the mark.
TEST_F(LinkTest, MonitorGrantsOneExtraPeriodToShortRtuAnswer) {
    Start(MonitorLinkPolicy(), true, 4800);
    Send(3, 9);
    port_.Deliver(kRtuException);
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(link_->RtuPartialSeen());
    EXPECT_TRUE(link_->Waiting());
    EXPECT_EQ(port_.ArmedTicks(Handle()), 3);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Silence);
    EXPECT_EQ(results_[0].Count, 5);
    EXPECT_FALSE(link_->RtuPartialSeen());

    // The extra period belongs to one request: the next short answer gets its own.
    Send(3, 9);
    // If the mark from the earlier request carried over, this first firing would end the request;
    // the result count staying at 1 shows the new request gets its own extra period.
    port_.Deliver(kRtuException);
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_EQ(results_.size(), 1u);
}

// The 5 expected bytes do not complete the request by count. Because nothing is missing, the
// monitor ends it as Silence at the first firing with no extra period.
TEST_F(LinkTest, MonitorHandsOverAtFirstTimeoutWhenNothingIsMissing) {
    Start(MonitorLinkPolicy(), true);
    Send(2, 5);  // e.g. an identification answer that ends only by silence
    port_.Deliver(kRtuException);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Silence);
}

// For every tool and both framings, a time-out with no bytes is NoAnswer with Count 0. results_ is
// cleared and the link reset between cases so each case starts fresh.
TEST_F(LinkTest, NothingReceivedIsNoAnswerForEveryTool) {
    for (const LinkPolicy& tool : {MonitorLinkPolicy(), RecorderLinkPolicy(), ProtocolLinkPolicy()}) {
        for (bool isRtu : {false, true}) {
            results_.clear();
            Start(tool, isRtu);
            Send(2, 9);
            ASSERT_TRUE(port_.FireArmedTimer());
            ASSERT_EQ(results_.size(), 1u);
            EXPECT_EQ(results_[0].End, LinkEnd::NoAnswer);
            EXPECT_EQ(results_[0].Count, 0);
            link_.reset();
        }
    }
}

// The answer has its CR but no LF. The monitor and recorder report NoAnswer, the protocol tool
// reports Silence, and all three keep the 18 bytes that came.
TEST_F(LinkTest, AsciiWithoutLineFeedAtTimeout) {
    struct Case {
        LinkPolicy Tool;
        LinkEnd End;
    };
    for (const Case& c : {Case{MonitorLinkPolicy(), LinkEnd::NoAnswer}, Case{RecorderLinkPolicy(), LinkEnd::NoAnswer},
                          Case{ProtocolLinkPolicy(), LinkEnd::Silence}}) {
        results_.clear();
        Start(c.Tool, false);
        Send(18);
        port_.Deliver(":01030400FA012CD1\r");
        EXPECT_TRUE(results_.empty());
        ASSERT_TRUE(port_.FireArmedTimer());
        ASSERT_EQ(results_.size(), 1u);
        EXPECT_EQ(results_[0].End, c.End);
        EXPECT_EQ(results_[0].Count, 18);  // what arrived is still shown
        link_.reset();
    }
}

// Only the LF, arriving in a burst of its own, completes the request, and LastByte records it.
TEST_F(LinkTest, AsciiCompletesAtLineFeedAcrossBursts) {
    Start(MonitorLinkPolicy(), false);
    Send(18);
    for (const char* burst : {":0103", "0400FA01", "2CD1\r"}) {
        port_.Deliver(burst);
        EXPECT_TRUE(results_.empty());
        EXPECT_EQ(port_.ArmedTicks(Handle()), 18);  // re-armed after every burst
    }
    port_.Deliver("\n");
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Complete);
    EXPECT_EQ(Received(results_[0]), BytesOf(kAsciiAnswer));
    EXPECT_EQ(results_[0].LastByte, '\n');
}

// Here the LF is followed by ':' in the same burst, so the request stays open and the trigger
// stays armed.
TEST_F(LinkTest, AsciiLineFeedCountsOnlyAtTheEndOfABurst) {
    Start(RecorderLinkPolicy(), false);
    Send(15);
    port_.Deliver(std::string(kAsciiAnswer) + ":");  // an LF inside the burst is not its end
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(port_.IsArmed(Handle()));
}

// The link reads all 210 bytes from the port but keeps only kReceiveBufferSize of them. LastByte
// is the last byte that arrived, not the last byte kept.
TEST_F(LinkTest, BytesBeyondTheBufferAreDropped) {
    Start(RecorderLinkPolicy(), true);
    Send(2);
    Bytes longAnswer = {0x01, 0x03, 0xC8};  // 200 data bytes announced
    // Starts from a 3-byte header and appends counting bytes until the answer is 210 bytes long.
    for (int i = 0; longAnswer.size() < 210; ++i) longAnswer.push_back(static_cast<std::uint8_t>(i));
    port_.Deliver(longAnswer);
    EXPECT_EQ(link_->ReceivedCount(), kReceiveBufferSize);
    EXPECT_EQ(port_.BytesWaiting(), 0);  // read, not left in the port
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].Count, kReceiveBufferSize);
    EXPECT_EQ(Received(results_[0]), Bytes(longAnswer.begin(), longAnswer.begin() + kReceiveBufferSize));
    EXPECT_EQ(results_[0].LastByte, longAnswer.back());
}

TEST_F(LinkTest, LateBytesWaitingBeforeARequestAreDiscarded) {
    Start(MonitorLinkPolicy(), true);
    Send(2, 9);
    ASSERT_TRUE(port_.FireArmedTimer());  // no answer in time
    ASSERT_EQ(results_.size(), 1u);
    port_.QueueInput({0x01, 0x03});  // bytes arrive unannounced before the next request
    Send(2, 9);
    ASSERT_TRUE(port_.FireArmedTimer());  // the line was quiet after the time-out: the request leaves
    // The two bytes queued before the request are thrown away, so they cannot become the start of
    // the new answer.
    EXPECT_EQ(port_.DiscardedBytes(), 2);
    port_.Deliver(kRtuReadAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_[1].End, LinkEnd::Complete);
    EXPECT_EQ(Received(results_[1]), kRtuReadAnswer);
}

// With no request outstanding, delivered bytes are neither read nor reported; the next Send clears
// them from the port.
TEST_F(LinkTest, EventsOutsideARequestAreIgnored) {
    Start(RecorderLinkPolicy(), true);
    port_.Deliver(kRtuReadAnswer);  // nobody asked
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(port_.BytesWaiting(), 9);  // left for the next request to drop
    Send(2);
    EXPECT_EQ(port_.BytesWaiting(), 0);
    EXPECT_TRUE(results_.empty());
}

// A timer event for a handle that is not the link's own leaves the request waiting and its trigger
// armed.
TEST_F(LinkTest, ForeignTimerHandleIsIgnored) {
    Start(RecorderLinkPolicy(), false);
    Send(15);
    port_.RaiseEvent(TriggerKind::TimerExpired, Handle() + 7, 0);
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(link_->Waiting());
    EXPECT_TRUE(port_.IsArmed(Handle()));
}

// The event claims 50 bytes but only 2 are queued; the link reads just those 2 and leaves the
// request open.
TEST_F(LinkTest, EventCountBeyondWhatWaitsReadsOnlyWhatWaits) {
    Start(RecorderLinkPolicy(), true);
    Send(2);
    port_.QueueInput({0x01, 0x06});
    port_.RaiseEvent(TriggerKind::DataAvailable, 0, 50);
    EXPECT_EQ(link_->ReceivedCount(), 2);
    EXPECT_TRUE(results_.empty());
}

// The responder runs when the frame is written, so it records whether the trigger was already
// armed at that moment.
TEST_F(LinkTest, MonitorAndRecorderArmBeforeSending) {
    for (const LinkPolicy& tool : {MonitorLinkPolicy(), RecorderLinkPolicy()}) {
        Start(tool, true);
        bool armedWhenSent = false;
        port_.SetResponder([&](const Bytes&) {
            armedWhenSent = port_.IsArmed(link_->TimerHandle());
            return Bytes{};
        });
        Send(2);
        EXPECT_TRUE(armedWhenSent);
        link_.reset();
    }
}

// The protocol tool writes first and then arms with the request's ticks, 18 for a device setting.
// After bytes arrive it re-arms with 2 ticks, and an RTU answer then ends only by silence.
// PortAnswerTextOf shows the RTU bytes as uppercase hex.
TEST_F(LinkTest, ProtocolDialogSendsThenArmsAndRearmsWithTwoTicks) {
    Start(ProtocolLinkPolicy(), true);
    bool armedWhenSent = true;
    port_.SetResponder([&](const Bytes&) {
        armedWhenSent = port_.IsArmed(link_->TimerHandle());
        return Bytes{};
    });
    Send(ProtocolTimeoutTicks(ProtocolRequestKind::DeviceSetting));
    EXPECT_FALSE(armedWhenSent);
    EXPECT_EQ(port_.ArmedTicks(Handle()), 18);
    port_.Deliver(kRtuWriteEcho);  // 8 bytes of a write echo: RTU ends only by silence here
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(port_.ArmedTicks(Handle()), 2);
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Silence);
    EXPECT_EQ(PortAnswerTextOf(results_[0], true), "010647010010CD72");
}

// In ASCII the answer text keeps the colon but leaves out the closing CR and LF.
TEST_F(LinkTest, ProtocolDialogAsciiTextLeavesOutCrAndLf) {
    Start(ProtocolLinkPolicy(), false);
    Send(2);
    port_.Deliver(":010302006496\r");
    port_.Deliver("\n");
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].End, LinkEnd::Complete);
    EXPECT_EQ(PortAnswerTextOf(results_[0], false), ":010302006496");
}

TEST_F(LinkTest, HandlerMaySendTheNextRequestAtOnce) {
    Start(RecorderLinkPolicy(), true);
    int answered = 0;
    // Sending from inside the handler is allowed; the handler sends again until three answers have
    // come.
    link_->SetAnswerHandler([&](const LinkResult& r) {
        results_.push_back(r);
        if (++answered < 3) Send(2);
    });
    int request = 0;
    // Only the second sending gets no reply, so it times out and the third sending is its
    // identical retry.
    port_.SetResponder([&](const Bytes&) { return ++request == 2 ? Bytes{} : kRtuReadAnswer; });
    Send(2);
    // Answer, silence (time-out), the quiet before the identical retry, its answer, and the quiet after it
    // (the first sending's answer may still have been on its way).
    EXPECT_EQ(port_.RunUntilIdle(), 5);
    ASSERT_EQ(results_.size(), 3u);
    EXPECT_EQ(results_[0].End, LinkEnd::Complete);
    EXPECT_EQ(results_[1].End, LinkEnd::NoAnswer);
    EXPECT_EQ(results_[2].End, LinkEnd::Complete);
    // The five events produce only three sendings, because the two quiet periods send nothing new.
    EXPECT_EQ(port_.SentBlocks().size(), 3u);
    EXPECT_FALSE(link_->Waiting());
}

// Closing while waiting frees the owner and forgets the request, so a timer event for the old
// handle yields no result.
TEST_F(LinkTest, CloseForgetsTheOutstandingRequest) {
    Start(MonitorLinkPolicy(), false);
    Send(18);
    const int handle = Handle();
    link_->Close();
    EXPECT_FALSE(link_->Waiting());
    EXPECT_EQ(owner_, kPortFree);
    port_.RaiseEvent(TriggerKind::TimerExpired, handle, 0);
    EXPECT_TRUE(results_.empty());
}

// The link waits until strictly more than kRtuGapMs has passed since RtuGapSince. With the gap
// starting 0, 5, 20 and 21 ms before the send, the waits of 21, 16, 1 and 0 ms all bring the total
// to at least 21 ms. There is no wait without RtuGapSince or in ASCII.
TEST_F(LinkTest, RtuGapWaitsOnlyWhenAskedAndOnlyInRtu) {
    struct Case {
        bool IsRtu;
        std::optional<std::int64_t> SinceAgo;  // how long before the send the gap's start lies
        std::int64_t Waited;
    };
    for (const Case& c : {Case{true, 0, 21}, Case{true, 5, 16}, Case{true, 20, 1}, Case{true, 21, 0},
                          Case{true, std::nullopt, 0}, Case{false, 0, 0}}) {
        Start(MonitorLinkPolicy(), c.IsRtu);
        // Resets the clock's running total of waits so each case measures only its own Send.
        clock_.ClearWaits();
        const std::int64_t before = clock_.NowMs();
        bool sentAfterGap = false;
        port_.SetResponder([&](const Bytes&) {
            // Trivially true when no gap was asked for or the framing is ASCII, since no wait is
            // expected then.
            sentAfterGap = !c.SinceAgo || !c.IsRtu || clock_.NowMs() - (before - *c.SinceAgo) > kRtuGapMs;
            return Bytes{};
        });
        SendOptions options;
        if (c.SinceAgo) options.RtuGapSince = before - *c.SinceAgo;
        ASSERT_TRUE(link_->Send(kRtuRequest.data(), 8, options));
        EXPECT_EQ(clock_.TotalWaitedMs(), c.Waited) << c.IsRtu << " " << c.SinceAgo.value_or(-1);
        EXPECT_TRUE(sentAfterGap);
        link_.reset();
    }
}

// RTU ticks depend on the baud rate: 2 at 9600 and above, 3 at 4800 and below. Monitor ASCII ticks
// depend on the request kind, and recorder ASCII reads get 15. The protocol tool's ticks depend
// only on the kind: its function takes no framing or baud, even though the case labels name them.
TEST(AnswerTimeoutTicksTest, TicksPerToolFramingBaudAndKind) {
    struct Case {
        const char* What;
        int Ticks;
        int Expected;
    };
    const Case cases[] = {
        {"Monitor rtu 9600 Read", MonitorTimeoutTicks(true, 9600, MonitorRequestKind::Read), 2},
        {"Monitor rtu 38400 Write", MonitorTimeoutTicks(true, 38400, MonitorRequestKind::Write), 2},
        {"Monitor rtu 4800 Read", MonitorTimeoutTicks(true, 4800, MonitorRequestKind::Read), 3},
        {"Monitor rtu 2400 Broadcast", MonitorTimeoutTicks(true, 2400, MonitorRequestKind::Broadcast), 3},
        {"Monitor ascii 9600 Broadcast", MonitorTimeoutTicks(false, 9600, MonitorRequestKind::Broadcast), 5},
        {"Monitor ascii 9600 Write", MonitorTimeoutTicks(false, 9600, MonitorRequestKind::Write), 50},
        {"Monitor ascii 2400 Read", MonitorTimeoutTicks(false, 2400, MonitorRequestKind::Read), 18},
        {"Recorder rtu 19200 Read", RecorderTimeoutTicks(true, 19200), 2},
        {"Recorder rtu 4800 Read", RecorderTimeoutTicks(true, 4800), 3},
        {"Recorder ascii 9600 Read", RecorderTimeoutTicks(false, 9600), 15},
        {"Protocol rtu 2400 Probe", ProtocolTimeoutTicks(ProtocolRequestKind::Probe), 2},
        {"Protocol ascii 9600 Probe", ProtocolTimeoutTicks(ProtocolRequestKind::Probe), 2},
        {"Protocol rtu 9600 DeviceSetting", ProtocolTimeoutTicks(ProtocolRequestKind::DeviceSetting), 18},
        {"Protocol ascii 4800 DeviceSetting", ProtocolTimeoutTicks(ProtocolRequestKind::DeviceSetting), 18},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Ticks, c.Expected) << c.What;
}

// Only the baud rate, data bits, parity code and stop bits are carried into the line settings.
TEST(LineSettingsOfTest, CopiesTheLineFields) {
    CommSettings settings;
    settings.BaudRate = 38400;
    settings.DataBits = 8;
    settings.ParityCode = 3;
    settings.StopBits = 2;
    const LineSettings line = LineSettingsOf(settings);
    EXPECT_EQ(line.BaudRate, 38400);
    EXPECT_EQ(line.DataBits, 8);
    EXPECT_EQ(line.ParityCode, 3);
    EXPECT_EQ(line.StopBits, 2);
}

}  // namespace
}  // namespace tx
