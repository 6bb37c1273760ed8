/*
 * Checks how traffic frames become text lines and how the log keeps them. TrafficLine turns one
 * frame into time, direction, hex, quoted and escaped text for ASCII frames, and a closing note on
 * how the frame ended. It hides the value and checksum bytes of key writes behind asterisks.
 * TrafficLog keeps a bounded run of lines with running numbers that readers page through. The
 * fixture tests wire a SerialLink to the scripted port and manual clock and check that each send,
 * and each way a request ends, gives one line.
 */
#include "link/traffic_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "core/conversions.h"
#include "device/register_map.h"
#include "link/traffic_line.h"
#include "monitor/monitor_link.h"
#include "recorder/recorder_link.h"

namespace tx {
namespace {

// The fixed local time makes every expected line start with 14:02:11.007. Length is the full
// count, while at most the frame's own byte array is copied, so a test can state a length larger
// than what is kept.
TrafficFrame FrameOf(TrafficDirection direction, bool isRtu, const Bytes& bytes, TrafficEnd end = TrafficEnd::None) {
    TrafficFrame frame;
    frame.Time = LocalTime{2026, 12, 16, 14, 2, 11, 7};
    frame.Direction = direction;
    frame.End = end;
    frame.IsRtu = isRtu;
    frame.Length = static_cast<int>(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && i < frame.Bytes.size(); ++i) frame.Bytes[i] = bytes[i];
    return frame;
}

// RTU frames show hex only, and ASCII frames add the quoted text. The end note follows the end
// kind: None adds nothing, and an empty NoAnswer frame shows "-" and "no answer". NoAnswer with
// bytes reads "incomplete answer", and Abandoned reads "request abandoned".
TEST(TrafficLine, ShowsTimeDirectionHexTextAndEnd) {
    struct Case {
        TrafficFrame Frame;
        std::string Line;
    };
    const Case cases[] = {
        {FrameOf(TrafficDirection::Sent, false, BytesOf(":0103\r\n")),
         "14:02:11.007  TX  3A 30 31 30 33 0D 0A  \":0103\\r\\n\""},
        {FrameOf(TrafficDirection::Received, true, {0x01, 0x83, 0x02, 0xC0, 0xF1}, TrafficEnd::Silence),
         "14:02:11.007  RX  01 83 02 C0 F1  answer ended by silence"},
        {FrameOf(TrafficDirection::Received, true, {}, TrafficEnd::NoAnswer),
         "14:02:11.007  RX  -  no answer (time-out)"},
        // Noise on an ASCII line: control bytes, quotes and high bytes never reach the text as they are.
        {FrameOf(TrafficDirection::Received, false, {0x1B, '[', '"', 0xFF, '\\'}, TrafficEnd::NoAnswer),
         "14:02:11.007  RX  1B 5B 22 FF 5C  \"\\x1B[\\\"\\xFF\\\\\"  incomplete answer (time-out)"},
        {FrameOf(TrafficDirection::Received, false, BytesOf(":01\r\n"), TrafficEnd::Abandoned),
         "14:02:11.007  RX  3A 30 31 0D 0A  \":01\\r\\n\"  request abandoned"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrafficLine(c.Frame), c.Line);
}

// The array is filled with kTrafficFrameBytes bytes and then the length is set to 5000. The line
// shows the kept bytes followed by "... (5000 bytes)", so nothing past the array is read and the
// line stays short.
TEST(TrafficLine, ALengthBeyondTheKeptBytesIsSaidNotRead) {
    TrafficFrame frame = FrameOf(TrafficDirection::Received, true, Bytes(kTrafficFrameBytes, 0xAB), TrafficEnd::Silence);
    frame.Length = 5000;
    const std::string line = TrafficLine(frame);
    EXPECT_NE(line.find("AB ... (5000 bytes)"), std::string::npos);
    EXPECT_LT(line.size(), 400u);
}

// Function 06 writes to the key registers, and to the level-change register, lose their value
// digits and checksum in both hex and text. In ASCII that is four value characters plus two LRC
// characters, so six stars. In RTU it is two value bytes plus the two CRC bytes, so four. Other
// registers, reads and refusals show in full.
TEST(TrafficLine, ALevelKeyNeverShowsTheRestOfItsFrameDoes) {
    EXPECT_EQ(kFirstKeyRegister, kLevelKeyRegister);
    EXPECT_EQ(kLastKeyRegister, LevelKeyRegister(3));
    Bytes rtuKey = {0x05, 0x06, 0x10, 0x6F, 0xAB, 0xCD};
    // The CRC covers the six header and value bytes and is appended low byte first.
    const std::uint16_t crc = Crc16(rtuKey.data(), 6);
    rtuKey.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    rtuKey.push_back(static_cast<std::uint8_t>(crc >> 8));
    // The CRC is masked too: it would give the one key back.
    const std::string rtuKeyLine = "05 06 10 6F ** ** ** **";
    // An echo followed by the answer in one received frame. Both copies must be masked, not only
    // the first.
    Bytes rtuEchoAndAnswer = rtuKey;
    rtuEchoAndAnswer.insert(rtuEchoAndAnswer.end(), rtuKey.begin(), rtuKey.end());
    struct Case {
        const char* What;
        TrafficFrame Frame;
        std::string Line;
    };
    const Case cases[] = {
        {"ascii request", FrameOf(TrafficDirection::Sent, false, BytesOf(":0506106FABCDFE\r\n")),
         "14:02:11.007  TX  3A 30 35 30 36 31 30 36 46 ** ** ** ** ** ** 0D 0A  \":0506106F******\\r\\n\""},
        {"ascii answer", FrameOf(TrafficDirection::Received, false, BytesOf(":0506106EABCDFF\r\n"), TrafficEnd::Complete),
         "14:02:11.007  RX  3A 30 35 30 36 31 30 36 45 ** ** ** ** ** ** 0D 0A  \":0506106E******\\r\\n\"  answer complete"},
        {"ascii echo and answer", FrameOf(TrafficDirection::Received, false, BytesOf(":0568107012349A\r\n:0506107012349D\r\n"), TrafficEnd::Complete),
         "14:02:11.007  RX  3A 30 35 36 38 31 30 37 30 ** ** ** ** ** ** 0D 0A 3A 30 35 30 36 31 30 37 30 ** ** ** ** ** ** 0D 0A"
         "  \":05681070******\\r\\n:05061070******\\r\\n\"  answer complete"},
        {"ascii cut short", FrameOf(TrafficDirection::Received, false, BytesOf(":0506106FAB"), TrafficEnd::NoAnswer),
         "14:02:11.007  RX  3A 30 35 30 36 31 30 36 46 ** **  \":0506106F**\"  incomplete answer (time-out)"},
        {"rtu request", FrameOf(TrafficDirection::Sent, true, rtuKey), "14:02:11.007  TX  " + rtuKeyLine},
        {"rtu echo and answer", FrameOf(TrafficDirection::Received, true, rtuEchoAndAnswer, TrafficEnd::Complete),
         "14:02:11.007  RX  " + rtuKeyLine + " " + rtuKeyLine + "  answer complete"},
        // The key typed to change to a security level is as secret as a level key.
        {"ascii level change", FrameOf(TrafficDirection::Sent, false, BytesOf(":0506106BABCD02\r\n")),
         "14:02:11.007  TX  3A 30 35 30 36 31 30 36 42 ** ** ** ** ** ** 0D 0A  \":0506106B******\\r\\n\""},
        // Other registers and functions stay as they are.
        {"ascii neighbour", FrameOf(TrafficDirection::Sent, false, BytesOf(":0506106AABCD03\r\n")),
         "14:02:11.007  TX  3A 30 35 30 36 31 30 36 41 41 42 43 44 30 33 0D 0A  \":0506106AABCD03\\r\\n\""},
        {"rtu read", FrameOf(TrafficDirection::Sent, true, {0x05, 0x03, 0x10, 0x6E, 0x00, 0x01, 0x11, 0x22}),
         "14:02:11.007  TX  05 03 10 6E 00 01 11 22"},
        {"rtu refusal", FrameOf(TrafficDirection::Received, true, {0x05, 0x86, 0x03, 0x10, 0x6E}, TrafficEnd::Silence),
         "14:02:11.007  RX  05 86 03 10 6E  answer ended by silence"},
    };
    // c.What names the failing case in the output.
    for (const Case& c : cases) EXPECT_EQ(TrafficLine(c.Frame), c.Line) << c.What;

    // The window's view and its saved text are the same lines.
    TrafficLog log(4);
    log.Take(cases[4].Frame);
    EXPECT_EQ(log.Text(), cases[4].Line + "\n");
    EXPECT_EQ(log.LinesFrom(0), std::vector<std::string>{cases[4].Line});
}

// With room for 3 and five frames numbered 0 to 4, frames 2 to 4 remain, holding bytes 03 to 05.
// So FirstNumber is 2 and NextNumber is 5, and LinesFrom(4) gives only the last line.
TEST(TrafficLog, KeepsTheLastFramesAndNumbersThemForReaders) {
    TrafficLog log(3);
    for (std::uint8_t b = 1; b <= 5; ++b) log.Take(FrameOf(TrafficDirection::Sent, true, {b}));
    EXPECT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.FirstNumber(), 2u);
    EXPECT_EQ(log.NextNumber(), 5u);
    const std::vector<std::string> all = log.LinesFrom(0);  // a reader far behind gets what is kept
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0].find("TX  03"), std::string::npos);
    EXPECT_NE(all[2].find("TX  05"), std::string::npos);
    EXPECT_EQ(log.LinesFrom(4).size(), 1u);
    EXPECT_EQ(log.Text(), all[0] + "\n" + all[1] + "\n" + all[2] + "\n");

    // Clear empties the lines but keeps the count, so the next frame is number 5.
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(log.LinesFrom(0).empty());
    log.Take(FrameOf(TrafficDirection::Sent, true, {9}));
    EXPECT_EQ(log.FirstNumber(), 5u);  // numbers go on after a clear: a reader shows nothing twice
    ASSERT_EQ(log.LinesFrom(5).size(), 1u);
}

// One SerialLink runs over the scripted port and a clock starting at 1000 ms, with the log as its
// traffic sink. answers_ counts answer-handler calls. The link sits in an optional so each test
// picks its policy and line mode in Start.
class LinkTrafficTest : public ::testing::Test {
protected:
    void Start(const LinkPolicy& tool, bool isRtu) {
        link_.emplace(port_, clock_, tool);
        link_->SetAnswerHandler([this](const LinkResult&) { ++answers_; });
        link_->SetTrafficSink(&log_);
        CommSettings settings;
        settings.IsRtu = isRtu;
        ASSERT_TRUE(link_->Open(settings));
    }
    void Send(const Bytes& frame) {
        SendOptions options;
        // A short time-out, so the armed timer trigger that tests fire by hand is what ends an
        // unanswered request.
        options.TimeoutTicks = 2;
        ASSERT_TRUE(link_->Send(frame.data(), static_cast<int>(frame.size()), options));
    }

    ScriptedComPort port_;
    ManualClock clock_{1000};
    TrafficLog log_;
    std::optional<SerialLink> link_;
    int answers_ = 0;
};

// The expected lines are TX 1, RX 1 complete, TX 2, RX no answer, TX 3 and abandoned. The answer
// arrives in two pieces at +120 ms but is logged once, after its "\r\n". The answer handler runs
// twice over the three requests.
TEST_F(LinkTrafficTest, EveryRequestAndEveryEndIsLogged) {
    clock_.SetLocal(LocalTime{2026, 12, 16, 9, 30, 0, 0});
    Start(MonitorLinkPolicy(), false);
    Send(BytesOf(":010347000002B3\r\n"));
    clock_.Advance(120);
    port_.Deliver(":0103");
    EXPECT_EQ(log_.Size(), 1u);  // bytes of an answer still coming are not a frame yet
    port_.Deliver("0400FA012CD1\r\n");
    Send(BytesOf(":020347000002B2\r\n"));
    ASSERT_TRUE(port_.FireArmedTimer());
    Send(BytesOf(":030347000002B1\r\n"));
    ASSERT_TRUE(port_.FireArmedTimer());  // held until the line was quiet after the time-out
    link_->Abandon();
    link_->Abandon();  // nothing outstanding any more: no second line

    const std::vector<std::string> lines = log_.LinesFrom(0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "09:30:00.000  TX  3A 30 31 30 33 34 37 30 30 30 30 30 32 42 33 0D 0A  "
                        "\":010347000002B3\\r\\n\"");
    // The RX time is the local clock after the 120 ms advance, not the send time.
    EXPECT_EQ(lines[1].substr(0, 18), "09:30:00.120  RX  ");
    EXPECT_NE(lines[1].find("\":01030400FA012CD1\\r\\n\"  answer complete"), std::string::npos);
    EXPECT_NE(lines[3].find("RX  -  no answer (time-out)"), std::string::npos);
    EXPECT_NE(lines[5].find("request abandoned"), std::string::npos);
    EXPECT_EQ(answers_, 2);
}

// In RTU mode the exception answer ends when the timer fires with the line silent. With the sink
// set to nullptr, the next request and its time-out add no lines, yet the answer handler still
// runs, so answers_ reaches 2.
TEST_F(LinkTrafficTest, RtuFramesAreHexOnlyAndADetachedSinkHearsNothing) {
    Start(RecorderLinkPolicy(), true);
    Send({0x01, 0x03, 0x47, 0x00, 0x00, 0x02, 0xD0, 0xBF});
    port_.Deliver(Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1});
    ASSERT_TRUE(port_.FireArmedTimer());
    ASSERT_EQ(log_.Size(), 2u);
    EXPECT_NE(log_.LinesFrom(1)[0].find("RX  01 83 02 C0 F1  answer ended by silence"), std::string::npos);

    link_->SetTrafficSink(nullptr);
    Send({0x01, 0x03, 0x47, 0x00, 0x00, 0x02, 0xD0, 0xBF});
    ASSERT_TRUE(port_.FireArmedTimer());
    EXPECT_EQ(log_.Size(), 2u);
    EXPECT_EQ(answers_, 2);
}

}  // namespace
}  // namespace tx
