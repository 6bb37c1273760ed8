// The adapter's echo of the request: dropped before the answer, never mixed with it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"

namespace tx {
namespace {

// An echoing adapter returns kRead itself before the controller's kReadAnswer; Send expects 9
// bytes for this request.
const Bytes kRead = {0x01, 0x03, 0x47, 0x00, 0x00, 0x02, 0xD0, 0xBF};
const Bytes kReadAnswer = {0x01, 0x03, 0x04, 0x00, 0xFA, 0x01, 0x2C, 0xDA, 0x4F};
const Bytes kWrite = {0x01, 0x06, 0x47, 0x01, 0x00, 0x10, 0xCD, 0x72};  // its answer repeats it
// Only 5 bytes against the 9 a read expects, so after an echo it can end only by silence, not by
// length.
const Bytes kException = {0x01, 0x83, 0x02, 0xC0, 0xF1};
// Both ASCII frames end in CR LF, the line feed that closes an ASCII frame.
const char* const kAsciiRead = ":010347000002B3\r\n";
const char* const kAsciiAnswer = ":01030400FA012CD1\r\n";

Bytes Join(const Bytes& a, const Bytes& b) {
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}
// Both expect n and from no larger than the frame's size.
Bytes Head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }
Bytes Tail(const Bytes& bytes, std::size_t from) { return Bytes(bytes.begin() + from, bytes.end()); }

class EchoLinkTest : public ::testing::Test {
protected:
    // emplace replaces any earlier link, so each call starts with nothing learnt of the adapter
    // while port_ and clock_ carry over.
    void Start(EchoMode mode, const LinkPolicy& tool = MonitorLinkPolicy(), bool isRtu = true) {
        link_.emplace(port_, clock_, tool);
        link_->SetEchoMode(mode);
        link_->SetAnswerHandler([this](const LinkResult& r) { results_.push_back(r); });
        CommSettings settings;
        settings.IsRtu = isRtu;
        ASSERT_TRUE(link_->Open(settings));
    }
    void Send(const Bytes& frame, int ticks = 2) {
        SendOptions options;
        options.TimeoutTicks = ticks;
        // 9 bytes when the second byte is 3, as in kRead, matching kReadAnswer; else 8, the length
        // of kWrite's answer.
        options.ExpectedLength = frame.size() > 1 && frame[1] == 3 ? 9 : 8;
        ASSERT_TRUE(link_->Send(frame.data(), static_cast<int>(frame.size()), options));
    }
    // One good read through an echoing adapter: the link now knows that this adapter echoes.
    void LearnEcho() {
        Send(kRead);
        // Echo and answer arrive in one burst and end the read as Complete; results_ is cleared so
        // callers see only their own transaction.
        port_.Deliver(Join(kRead, kReadAnswer));
        ASSERT_EQ(results_.size(), 1u);
        ASSERT_EQ(results_.back().End, LinkEnd::Complete);
        results_.clear();
    }
    // One good read through a plain adapter: an intact answer without echo.
    void LearnPlain() {
        Send(kRead);
        port_.Deliver(kReadAnswer);
        ASSERT_EQ(results_.size(), 1u);
        results_.clear();
    }
    const LinkResult& Only() {
        EXPECT_EQ(results_.size(), 1u);
        return results_.back();
    }
    // Only the first Count bytes of r.Bytes were handed on as the answer.
    static Bytes Answer(const LinkResult& r) { return Bytes(r.Bytes.begin(), r.Bytes.begin() + r.Count); }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    std::optional<SerialLink> link_;
    std::vector<LinkResult> results_;
};

// What the link has seen of the adapter before the case's own request.
enum class Before { Nothing, EchoSeen, PlainSeen };

struct EchoCase {
    const char* Name;
    EchoMode Mode;
    Before Learnt;
    Bytes Request;
    std::vector<Bytes> Bursts;
    int Timeouts;  // time-outs fired after the bursts
    LinkEnd End;
    EchoFault Echo;
    Bytes Answer;  // the bytes handed on as the answer
};

TEST_F(EchoLinkTest, EchoIsSeparatedFromTheAnswerInEveryMode) {
    const Bytes echoThenAnswer = Join(kRead, kReadAnswer);
    // One bit flipped in byte 4: as long as the echo, but with other content.
    Bytes corrupted = kRead;
    corrupted[4] ^= 0x01;
    // Auto with nothing learnt takes a lone write repeat as the answer; once the adapter is seen
    // to echo, that same repeat is only the echo and the write ends with NoAnswer.
    const std::vector<EchoCase> cases = {
        {"off: answer only", EchoMode::Off, Before::Nothing, kRead, {kReadAnswer}, 0, LinkEnd::Complete,
         EchoFault::None, kReadAnswer},
        {"auto: answer only", EchoMode::Auto, Before::Nothing, kRead, {kReadAnswer}, 0, LinkEnd::Complete,
         EchoFault::None, kReadAnswer},
        {"auto: echo and answer in one read", EchoMode::Auto, Before::Nothing, kRead, {echoThenAnswer}, 0,
         LinkEnd::Complete, EchoFault::None, kReadAnswer},
        {"on: echo and answer in one read", EchoMode::On, Before::Nothing, kRead, {echoThenAnswer}, 0,
         LinkEnd::Complete, EchoFault::None, kReadAnswer},
        {"on: echo split, answer split", EchoMode::On, Before::Nothing, kRead,
         {Head(kRead, 3), Join(Tail(kRead, 3), Head(kReadAnswer, 2)), Tail(kReadAnswer, 2)}, 0, LinkEnd::Complete,
         EchoFault::None, kReadAnswer},
        {"on: answer without echo", EchoMode::On, Before::Nothing, kRead, {kReadAnswer}, 0, LinkEnd::EchoFault,
         EchoFault::Different, {}},
        {"on: nothing at all", EchoMode::On, Before::Nothing, kRead, {}, 1, LinkEnd::EchoFault, EchoFault::Missing,
         {}},
        {"on: echo cut short", EchoMode::On, Before::Nothing, kRead, {Head(kRead, 5)}, 1, LinkEnd::EchoFault,
         EchoFault::CutShort, {}},
        {"on: echo corrupted, answer after it", EchoMode::On, Before::Nothing, kRead,
         {Join(corrupted, kReadAnswer)}, 0, LinkEnd::EchoFault, EchoFault::Different, {}},
        {"on: echo, then silence", EchoMode::On, Before::Nothing, kRead, {kRead}, 1, LinkEnd::NoAnswer,
         EchoFault::None, {}},
        {"auto, adapter seen to echo: echo corrupted", EchoMode::Auto, Before::EchoSeen, kRead,
         {Join(corrupted, kReadAnswer)}, 0, LinkEnd::EchoFault, EchoFault::Different, {}},
        {"auto, adapter seen to echo: echo cut short", EchoMode::Auto, Before::EchoSeen, kRead, {Head(kRead, 6)}, 1,
         LinkEnd::EchoFault, EchoFault::CutShort, {}},
        // A short answer that begins like the request, from an adapter not seen to echo, stays an answer.
        {"auto: short start of the request, then silence", EchoMode::Auto, Before::Nothing, kRead,
         {Head(kRead, 2)}, 2, LinkEnd::Silence, EchoFault::None, Head(kRead, 2)},
        {"auto: exception answer after echo", EchoMode::Auto, Before::Nothing, kRead, {Join(kRead, kException)}, 2,
         LinkEnd::Silence, EchoFault::None, kException},
        {"off: echo and answer", EchoMode::Off, Before::Nothing, kRead, {echoThenAnswer}, 1, LinkEnd::EchoFault,
         EchoFault::Unexpected, {}},
        // A write's answer repeats the request.
        {"auto: write repeat, then silence", EchoMode::Auto, Before::Nothing, kWrite, {kWrite}, 1,
         LinkEnd::Complete, EchoFault::None, kWrite},
        {"auto: write echo and answer", EchoMode::Auto, Before::Nothing, kWrite, {Join(kWrite, kWrite)}, 0,
         LinkEnd::Complete, EchoFault::None, kWrite},
        {"auto, adapter seen to echo: write echo, then silence", EchoMode::Auto, Before::EchoSeen, kWrite, {kWrite},
         1, LinkEnd::NoAnswer, EchoFault::None, {}},
        {"auto, plain adapter: write answer", EchoMode::Auto, Before::PlainSeen, kWrite, {kWrite}, 0,
         LinkEnd::Complete, EchoFault::None, kWrite},
        {"on: write echo and answer", EchoMode::On, Before::Nothing, kWrite, {Join(kWrite, kWrite)}, 0,
         LinkEnd::Complete, EchoFault::None, kWrite},
        {"off: write answer", EchoMode::Off, Before::Nothing, kWrite, {kWrite}, 0, LinkEnd::Complete,
         EchoFault::None, kWrite},
    };
    // Each case builds a fresh link, optionally teaches it, sends, delivers the bursts, fires the
    // time-outs, then expects exactly one result and a link no longer waiting.
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        results_.clear();
        Start(c.Mode);
        if (c.Learnt == Before::EchoSeen) LearnEcho();
        if (c.Learnt == Before::PlainSeen) LearnPlain();
        Send(c.Request);
        for (const Bytes& burst : c.Bursts) port_.Deliver(burst);
        for (int i = 0; i < c.Timeouts; ++i) port_.FireArmedTimer();
        const LinkResult& r = Only();
        EXPECT_EQ(r.End, c.End);
        EXPECT_EQ(r.Echo, c.Echo);
        EXPECT_EQ(Answer(r), c.Answer);
        EXPECT_FALSE(link_->Waiting());
        // The link is destroyed before the next case's Start; the port and its recorded traffic
        // stay.
        link_.reset();
    }
}

TEST_F(EchoLinkTest, RestOfABurstAfterAWrongEchoIsNeverAnAnswer) {
    Start(EchoMode::On);
    Send(kRead);
    Bytes wrong = kRead;
    // Byte 2 changed: the echo has the right length but wrong content, and the true answer follows
    // in the same burst.
    wrong[2] = 0x48;
    port_.Deliver(Join(wrong, kReadAnswer));
    ASSERT_EQ(Only().End, LinkEnd::EchoFault);
    // The transaction ends with no answer bytes at all, though a whole answer followed the bad
    // echo.
    EXPECT_EQ(Only().Count, 0);
    // A later time-out adds no second result, since the transaction has already ended.
    port_.FireArmedTimer();
    EXPECT_EQ(results_.size(), 1u);
    // What was left in the port goes before the next request.
    Send(kRead);
    // The answer left after the bad echo is discarded before the next request, so it cannot pass
    // for the new answer.
    EXPECT_GT(port_.DiscardedBytes(), 0);
    port_.Deliver(Join(kRead, kReadAnswer));
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(Answer(results_.back()), kReadAnswer);
}

TEST_F(EchoLinkTest, TimeoutsCountFromTheEndOfTheEcho) {
    // The dialog's device-setting write waits 18 ticks for the first answer byte, then 2: the echo is no
    // answer byte.
    Start(EchoMode::On, ProtocolLinkPolicy());
    Send(kWrite, 18);
    port_.Deliver(Head(kWrite, 3));
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), 18);
    port_.Deliver(Tail(kWrite, 3));
    // While echo bytes come, the 18-tick wait for the first answer byte stays armed; even the
    // whole echo does not shorten it.
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), 18);
    port_.Deliver(Head(kWrite, 1));
    // The first byte after the echo is an answer byte, so the wait drops to 2 ticks between bytes.
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), 2);
    port_.Deliver(Tail(kWrite, 1));
    // Under this policy the whole write answer still ends only when the timer fires, reported as
    // Silence.
    port_.FireArmedTimer();
    ASSERT_EQ(Only().End, LinkEnd::Silence);
    EXPECT_EQ(Answer(Only()), kWrite);
}

TEST_F(EchoLinkTest, MonitorExtraPeriodCountsAnswerBytesOnly) {
    Start(EchoMode::On);
    Send(kRead);  // 9 bytes expected
    // 8 echo bytes plus 4 answer bytes, 12 in all, against 9 expected.
    port_.Deliver(Join(kRead, Head(kReadAnswer, 4)));
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_TRUE(link_->RtuPartialSeen());  // 4 answer bytes are short of 9, although 12 bytes came
    // The other 5 answer bytes bring the count to 9, so the read completes without another
    // time-out.
    port_.Deliver(Tail(kReadAnswer, 4));
    EXPECT_EQ(Answer(Only()), kReadAnswer);
    EXPECT_EQ(Only().End, LinkEnd::Complete);
}

TEST_F(EchoLinkTest, AsciiEchoEndingInLineFeedIsNoAnswer) {
    Start(EchoMode::Auto, MonitorLinkPolicy(), false);
    Send(BytesOf(kAsciiRead), 18);
    // The echo ends in a line feed, yet gives no result, and the 18-tick wait for the answer stays
    // armed.
    port_.Deliver(kAsciiRead);
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(port_.ArmedTicks(link_->TimerHandle()), 18);
    port_.Deliver(kAsciiAnswer);
    EXPECT_EQ(Answer(Only()), BytesOf(kAsciiAnswer));

    // Echo off: the echo's line feed ends the transaction, which says that the adapter echoes.
    link_->SetEchoMode(EchoMode::Off);
    Send(BytesOf(kAsciiRead), 18);
    port_.Deliver(std::string(kAsciiRead) + kAsciiAnswer);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(results_.back().End, LinkEnd::EchoFault);
    EXPECT_EQ(results_.back().Echo, EchoFault::Unexpected);
}

TEST_F(EchoLinkTest, OpenForgetsWhatWasLearntOfTheAdapter) {
    Start(EchoMode::Auto);
    LearnEcho();
    link_->Close();
    CommSettings settings;
    settings.IsRtu = true;
    ASSERT_TRUE(link_->Open(settings));
    // A write answered by its repeat alone ends Complete after the timer, as with an adapter never
    // seen to echo.
    Send(kWrite);
    port_.Deliver(kWrite);
    port_.FireArmedTimer();
    EXPECT_EQ(Only().End, LinkEnd::Complete);  // not known to echo any more: the repeat is the answer
}

// Upper, lower and mixed case all parse; unknown and empty names give nullopt, and EchoModeName
// gives the lower-case name.
TEST(EchoModeTest, ParsesItsNames) {
    EXPECT_EQ(ParseEchoMode("auto"), EchoMode::Auto);
    EXPECT_EQ(ParseEchoMode("ON"), EchoMode::On);
    EXPECT_EQ(ParseEchoMode("Off"), EchoMode::Off);
    EXPECT_EQ(ParseEchoMode("yes"), std::nullopt);
    EXPECT_EQ(ParseEchoMode(""), std::nullopt);
    EXPECT_STREQ(EchoModeName(EchoMode::On), "on");
}

}  // namespace
}  // namespace tx
