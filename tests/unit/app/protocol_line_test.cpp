/*
 * Drives a SerialLink on a scripted port through ProtocolLine. The fixture opens the link and
 * sends a three-byte probe. Each test then feeds answer bytes to the port or fires its silence
 * timer. DeliverProtocolAnswer stores each result as PortAnswerText and calls the line's
 * AnswerOperation, which here records the text.
 */
#include "protocol/protocol_line.h"

#include <gtest/gtest.h>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "protocol/protocol_link.h"

namespace tx {
namespace {

// The main window's ComPortMain path: the link on the port gathers the answer, the line hands it to the
// dialog's answer operation as PortAnswerText.
class ProtocolLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        link.SetAnswerHandler([this](const LinkResult& result) { DeliverProtocolAnswer(state, line, result); });
        line.AnswerOperation = [this] { answers.push_back(state.PortAnswerText); };
        ASSERT_TRUE(link.Open(state.CommSettings));
    }
    void SendProbe() {
        const std::uint8_t probe[] = {':', '0', '1'};
        ASSERT_TRUE(link.Send(probe, 3, SendOptions{}));
    }

    AppState state;
    ScriptedComPort port;
    ManualClock clock;
    // Declared after state, port and clock because its initializer uses them, and members are
    // built in declaration order; the line after it wraps it in turn.
    SerialLink link{port, clock, ProtocolLinkPolicy(), &state.PortOwner};
    ProtocolLine line{link};
    std::vector<std::string> answers;
};

TEST_F(ProtocolLineTest, AnAsciiAnswerEndsAtItsLineFeedWithoutCrAndLf) {
    // Opening the link in SetUp is what makes the protocol the owner of the line.
    EXPECT_EQ(state.PortOwner, kPortProtocol);
    SendProbe();
    // Half an ASCII answer: nothing is handed over before the line feed arrives.
    port.Deliver(":0103");
    EXPECT_TRUE(answers.empty());
    port.Deliver("020000FA\r\n");
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], ":0103020000FA");
}

// In RTU mode the bytes of several deliveries are joined and handed over only when the armed timer
// fires, written as uppercase hex pairs: 0A 03 02 00 FF becomes "0A030200FF".
TEST_F(ProtocolLineTest, AnRtuAnswerEndsBySilenceAsHexadecimalPairs) {
    link.SetRtu(true);
    SendProbe();
    port.Deliver(Bytes{0x0A, 0x03, 0x02});
    port.Deliver(Bytes{0x00, 0xFF});
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(port.FireArmedTimer());
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], "0A030200FF");
}

TEST_F(ProtocolLineTest, SilenceHandsOverAnEmptyText) {
    // The stale text must be replaced, not kept, when the timer fires with no bytes at all.
    state.PortAnswerText = "left over";
    SendProbe();
    EXPECT_TRUE(port.FireArmedTimer());
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], "");
}

TEST_F(ProtocolLineTest, WithoutAnAnswerOperationTheTextIsStillGathered) {
    line.AnswerOperation = nullptr;
    SendProbe();
    port.Deliver(":01\r\n");
    EXPECT_EQ(state.PortAnswerText, ":01");
}

}  // namespace
}  // namespace tx
