/*
 * Drives the serial auto-detect search against a scripted port. Each test starts AutoDetectSearch
 * with search presets and a port number, then fires armed timers and delivers bytes until the port
 * is idle. It checks the probes sent, and the rows, status and progress shown through a recording
 * SearchView. The fixture's state, line and port come from test::ProtocolPort, and the search is
 * built on the first two and the view. The port's responder therefore decides what each probe
 * hears. Every finished, cancelled or failed search must leave the port closed and its owner free.
 */
#include "protocol/auto_detect.h"

#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "protocol_test_support.h"
#include "sim/sim_bus.h"

namespace tx {
namespace {

struct RecordingSearchView : SearchView {
    void ShowStatus(const std::string& text) override { Status = text; }
    void ShowProgress(int value, int maximum) override {
        Progress = value;
        Maximum = maximum;
    }
    void ShowEstimate(const std::string& text) override { Estimate = text; }
    void ShowSearching(bool searching) override { Searching = searching; }
    void EnableSet(bool enabled) override { SetEnabled = enabled; }
    void ClearResults() override { Rows.clear(); }
    void ShowFound(int row, const std::string& address, const std::string& protocol) override {
        // The row joins number, address and protocol with " |". Padding inside the protocol text
        // comes from the search, and the expected strings match it character for character.
        Rows.push_back(std::to_string(row) + " " + address + " |" + protocol);
    }

    std::string Status, Estimate;
    int Progress = -1, Maximum = -1;
    bool Searching = false, SetEnabled = true;
    std::vector<std::string> Rows;
};

// A controller at one address that answers probes only at its own baud rate, data bits, parity, stop bits
// and framing: the register 0x4701 with the value 1000.
struct Device {
    int Address;
    // Index of the line settings and framing the device answers at, as returned by ComboIndexOf or
    // FirstComboIndex.
    int Combo;
};

class AutoDetectTest : public ::testing::Test, protected test::ProtocolPort {
protected:
    void Answer(std::vector<Device> devices) {
        // Called for every block sent. The device list is copied into the lambda, so later changes
        // to the argument do not reach it.
        port.SetResponder([this, devices](const Bytes& request) -> Bytes {
            for (const Device& d : devices) {
                const LineSettings line = LineSettingsOfCombo(d.Combo);
                const LineSettings now = port.Settings();
                const bool rtu = IsRtuCombo(d.Combo);
                // Only baud, data bits, parity and stop bits are compared with the port's current
                // settings. Framing is enforced by the exact frame match below.
                if (now.BaudRate != line.BaudRate || now.DataBits != line.DataBits ||
                    now.ParityCode != line.ParityCode || now.StopBits != line.StopBits) {
                    continue;
                }
                // Only the exact read of one register 0x4701 with function 3, at this device's
                // address and framing, gets an answer.
                if (request != test::Frame(rtu, d.Address, 3, 0x4701, 1)) continue;
                sim::LineSettings answerLine;
                answerLine.Address = d.Address;
                answerLine.IsRtu = rtu;
                // Function 3, byte count 2 and the value 0x03E8, framed for the device's address
                // and framing.
                return sim::FrameAnswer(answerLine, {0x03, 0x02, 0x03, 0xE8});
            }
            // No matching device: the probe hears nothing and times out.
            return {};
        });
    }

    RecordingSearchView view;
    // The view is declared before the search, so it is constructed first and destroyed after it.
    AutoDetectSearch search{state, line, view};
};

TEST_F(AutoDetectTest, EverythingFixedProbesSixteenAddressesAndListsTheFind) {
    const int combo = ComboIndexOf({0, 2, 1, 0, 1});  // 9600, NONE, 8 BITS, 1 STOP BIT, RTU
    Answer({{10, combo}});
    // Presets with every field fixed, on port 4. The status names the port with two digits, as
    // COM04.
    search.Start({1, 1, 2, 3, 1, 2}, 4);
    EXPECT_TRUE(search.Searching());
    EXPECT_TRUE(view.Searching);
    EXPECT_FALSE(view.SetEnabled);
    EXPECT_EQ(state.PortOwner, kPortProtocol);
    EXPECT_EQ(port.PortNumber(), 4);
    EXPECT_EQ(view.Status, "COM04, 9600,8,N,1,  RTU");
    EXPECT_EQ(port.LastSent(), test::Frame(true, 1, 3, 0x4701, 1));
    // After each probe a timer is armed for two ticks to wait for the answer.
    EXPECT_EQ(port.ArmedTicks(port.ArmedHandle()), 2);

    port.RunUntilIdle();
    // Sixteen probes, addresses 1 to 16 in order, at the one fixed combination.
    ASSERT_EQ(port.SentBlocks().size(), 16U);
    for (int a = 1; a <= 16; ++a) {
        EXPECT_EQ(port.SentBlocks()[static_cast<std::size_t>(a - 1)], test::Frame(true, a, 3, 0x4701, 1));
    }
    // Address 10 is shown in hex as 0AH, and rows are numbered from 1.
    EXPECT_EQ(view.Rows, (std::vector<std::string>{"1 0AH | 9600,8,N,1,  RTU"}));
    EXPECT_EQ(search.FoundCombos(), (std::vector<int>{combo}));
    EXPECT_EQ(view.Status, "Search Completed,Found 1 items");
    EXPECT_EQ(view.Progress, 16);
    EXPECT_EQ(view.Maximum, 16);
    EXPECT_EQ(view.Estimate, "Estimate time left : 0 sec");
    EXPECT_FALSE(search.Searching());
    EXPECT_FALSE(view.Searching);
    // On completion the search closes the port and frees it for others.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
}

TEST_F(AutoDetectTest, UnpluggedAdapterEndsTheSearchWithItsReasonAndANewSearchOpensAgain) {
    Answer({});
    search.Start({1, 1, 2, 3, 1, 2}, 4);
    // The loss is only noticed when the armed timer fires and the search touches the port.
    port.Unplug("Lost the serial port /dev/ttyUSB0: No such device");
    ASSERT_TRUE(port.FireArmedTimer());
    EXPECT_FALSE(search.Searching());
    EXPECT_FALSE(view.Searching);
    EXPECT_EQ(view.Status, "Lost the serial port /dev/ttyUSB0: No such device");
    EXPECT_EQ(search.LostPort(), view.Status);
    // Only the first probe went out before the loss.
    EXPECT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_FALSE(port.Step());  // nothing armed: the search does not go on probing a port that is gone

    // Starting again clears the remembered loss and opens the port a second time.
    search.Start({1, 1, 2, 3, 1, 2}, 4);
    EXPECT_TRUE(search.Searching());
    EXPECT_EQ(search.LostPort(), "");
    EXPECT_EQ(port.OpenCount(), 2);
    EXPECT_EQ(port.SentBlocks().size(), 2U);
}

// Noise with an LF ends a probe before the controller's answer; the next probe asks the same address at
// other line settings and must not take that answer for its own.
TEST_F(AutoDetectTest, AnAnswerAfterNoiseIsNotFoundAtTheNextProbesSettings) {
    // Either stop bit gives two combinations, so address 5 is probed twice, first at
    // FirstComboIndex.
    const SearchPresets presets{0, 1, 1, 2, 0, 1};  // 9600, 7 bits, even, either stop bit, ASCII
    Answer({{5, FirstComboIndex(presets)}});
    search.Start(presets, 4, AddressRange{5, 5});
    // Bytes ending in a line feed arrive before the real answer and end the first probe's wait.
    port.Deliver(BytesOf("\x93\n"));  // the controller's answer is still pending
    EXPECT_EQ(port.SentBlocks().size(), 1U) << "the next probe waits for a quiet line";
    // The controller's answer to the first probe arrives now. It comes too late for the first
    // probe and must not be credited to the second one's settings.
    ASSERT_TRUE(port.Step());  // the answer arrives
    port.RunUntilIdle();
    EXPECT_EQ(port.SentBlocks().size(), 2U);
    EXPECT_TRUE(view.Rows.empty());
    EXPECT_EQ(view.Status, "Search Completed,Found 0 items");
}

TEST_F(AutoDetectTest, FindsDevicesAtTheirOwnSettingsAndSetsThePortForEachCombination) {
    const int asciiCombo = ComboIndexOf({1, 1, 0, 0, 0});  // 19200, 7, E, 1, ASCII
    const int rtuCombo = ComboIndexOf({2, 2, 1, 0, 1});    // 38400, 8, N, 1, RTU
    Answer({{3, asciiCombo}, {2, rtuCombo}});
    // Addresses 01H to 10H, one stop bit, the other fields open.
    search.Start({1, 0, 0, 0, 1, 0}, 1);  // 01H~10H, 1 STOP BIT; everything else open
    // The expected total, checked against the blocks actually sent once the search has run.
    EXPECT_EQ(search.TotalProbes(), 5 * 2 * 3 * 16 * 3 / 2);
    // A large step limit, since this search sends hundreds of probes.
    port.RunUntilIdle(100000);
    EXPECT_EQ(static_cast<int>(port.SentBlocks().size()), search.TotalProbes());
    EXPECT_EQ(view.Rows, (std::vector<std::string>{"1 03H |19200,7,E,1,ASCII", "2 02H |38400,8,N,1,RTU  "}));
    EXPECT_EQ(search.FoundCombos(), (std::vector<int>{asciiCombo, rtuCombo}));
    EXPECT_EQ(view.Status, "Search Completed,Found 2 items");
    // After the search the shared communication settings keep the framing of the last probe sent.
    EXPECT_TRUE(state.CommSettings.IsRtu) << "the framing flag follows the probes, the last of them RTU";
}

TEST_F(AutoDetectTest, AnythingButANormalAnswerOfTheProbedAddressIsNotAFind) {
    struct Case {
        const char* What;
        bool Rtu;
        Bytes Answer;
    };
    // Three hundred bytes, named in its case as more than the receive buffer.
    Bytes tooLong(300, 'A');
    const Case cases[] = {
        {"garbage", false, BytesOf("hello\r\n")},
        {"partial", false, BytesOf(":0103\r\n")},
        {"another address", false, BytesOf(":2003020000DB\r\n")},
        {"exception", false, BytesOf(":018302\r\n")},
        {"four registers", false, BytesOf(":010308000000000000000000F4\r\n")},
        {"more than the buffer", false, tooLong},
        {"rtu exception", true, Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}},
        {"rtu one byte", true, Bytes{0x01}},
        {"rtu another address", true, Bytes{0x20, 0x03, 0x02, 0x03, 0xE8, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // Captures the case by reference, so every probe of this run gets the same answer.
        port.SetResponder([&](const Bytes&) { return c.Answer; });
        // The last preset picks the framing: 2 for RTU, 1 for ASCII. Each Start also begins afresh
        // after the previous run completed.
        search.Start({1, 1, 2, 3, 1, c.Rtu ? 2 : 1}, 1);
        port.RunUntilIdle();
        EXPECT_EQ(search.FoundCount(), 0) << c.What;
        EXPECT_EQ(view.Status, "Search Completed,Found 0 items") << c.What;
    }
    // A good answer with a wrong check field, or an ASCII one cut before its line feed, still counts.
    port.SetResponder([](const Bytes& request) { return request[2] == '3' ? BytesOf(":0303020000") : Bytes{}; });
    search.Start({1, 1, 2, 3, 1, 1}, 1);
    port.RunUntilIdle();
    EXPECT_EQ(view.Rows, (std::vector<std::string>{"1 03H | 9600,8,N,1,ASCII"}));
    // In RTU, request[0] is the address. Address 5 answers with both check bytes zero.
    port.SetResponder([](const Bytes& request) {
        return request[0] == 5 ? Bytes{0x05, 0x03, 0x02, 0x03, 0xE8, 0x00, 0x00} : Bytes{};
    });
    search.Start({1, 1, 2, 3, 1, 2}, 1);
    port.RunUntilIdle();
    EXPECT_EQ(view.Rows, (std::vector<std::string>{"1 05H | 9600,8,N,1,  RTU"}));
}

TEST_F(AutoDetectTest, CancelBetweenProbesStopsAtOnceAndALateAnswerChangesNothing) {
    // Empty presets leave every field open.
    search.Start({}, 1);
    port.FireArmedTimer();
    port.FireArmedTimer();
    // One probe from Start and one after each of the two timeouts.
    EXPECT_EQ(port.SentBlocks().size(), 3U);
    EXPECT_EQ(view.Estimate, "Estimate time left : 67  min,,47 sec");  // two probes done
    search.Cancel();
    EXPECT_EQ(view.Status, "Search abort,Found 0 items");
    EXPECT_FALSE(search.Searching());
    EXPECT_FALSE(view.Searching);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    // Cancel leaves no timer armed.
    EXPECT_EQ(port.ArmedHandle(), 0);
    // A late data event and answer call after cancelling send nothing and leave the abort status.
    port.RaiseEvent(TriggerKind::DataAvailable, 0, 0);
    search.OnAnswer();
    EXPECT_EQ(port.SentBlocks().size(), 3U);
    EXPECT_EQ(view.Status, "Search abort,Found 0 items");
}

TEST_F(AutoDetectTest, StopOfTheClosingPanelSaysNothing) {
    search.Start({}, 1);
    view.Status = "before";
    // Stop, unlike Cancel, writes no status; it still closes the port and clears the line's answer
    // operation.
    search.Stop();
    EXPECT_EQ(view.Status, "before");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(line.AnswerOperation);
}

TEST_F(AutoDetectTest, EveryFindIsKeptBeyondTwentyNine) {
    // Answers every probe at the probed address, taken from the first RTU byte.
    port.SetResponder([](const Bytes& request) {
        sim::LineSettings answerLine;
        answerLine.Address = request[0];
        answerLine.IsRtu = true;
        return sim::FrameAnswer(answerLine, {0x03, 0x02, 0x00, 0x01});
    });
    // With the first preset 0 the search covers every address up to 247, all of them answering
    // here.
    search.Start({0, 1, 2, 3, 1, 2}, 1);
    port.RunUntilIdle(100000);
    EXPECT_EQ(search.FoundCount(), 247);
    ASSERT_EQ(view.Rows.size(), 247U);
    // Row 247 is address 247, shown in hex as F7H.
    EXPECT_EQ(view.Rows[246], "247 F7H | 9600,8,N,1,  RTU");
}

TEST_F(AutoDetectTest, APortThatCannotOpenEndsTheSearchWithItsReason) {
    // Start fails at opening: the reason becomes the status and no probe is sent.
    port.SetOpenFailure("no such device");
    search.Start({}, 1);
    EXPECT_FALSE(search.Searching());
    EXPECT_FALSE(view.Searching);
    EXPECT_EQ(view.Status, "no such device");
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_TRUE(port.SentBlocks().empty());
}

}  // namespace
}  // namespace tx
