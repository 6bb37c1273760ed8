/*
 * Runs DeviceChange against a simulated bus of controllers. Start identifies the controller at its
 * current address and settings. When address or settings change it writes them and checks the
 * echo, then shows a timed message. Once that message is closed it confirms at the new settings,
 * and when asked it also sends the synchronise command. The recording view keeps the status,
 * phases (1 write, 2 synchronise, 3 done) and messages, and MessageClosed is what lets a run go
 * past each message. The pure helpers for the settings word and the address box are tested here
 * too. Every run must end with the panel enabled again and the port closed and free.
 */
#include "protocol/device_change.h"

#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "protocol_test_support.h"
#include "support/simulated_bus.h"

namespace tx {
namespace {

struct RecordingChangeView : DeviceChangeView {
    void ShowStatus(const std::string& text) override { Status = text; }
    void ShowPhase(int phase) override { Phases.push_back(phase); }
    void EnablePanel(bool enabled) override { PanelEnabled = enabled; }
    void ShowDeviceTook(int address, const ComboDigits& settings) override {
        TookAddress = address;
        TookSettings = settings;
    }
    void ShowUpdateMessage(UpdateMessage message) override { Messages.push_back(message); }

    std::string Status;
    std::vector<int> Phases;
    // Starts true so a test can see Start disable the panel.
    bool PanelEnabled = true;
    int TookAddress = 0;
    ComboDigits TookSettings;
    std::vector<UpdateMessage> Messages;
};

const ComboDigits kFactory{0, 1, 0, 0, 0};  // 9600, EVEN, 7 BITS, 1 STOP BIT, ASCII
const ComboDigits kRtu8N1{0, 2, 1, 0, 1};   // 9600, NONE, 8 BITS, 1 STOP BIT, RTU

// The identification read as the monitor sends it.
Bytes Identify(bool rtu, int address) { return test::Frame(rtu, address, 0x67, 0x0012, 3); }

// ASCII frames carry the function code at characters 3 and 4, after the colon and the two address
// digits. An RTU identification is 8 bytes with the function at index 1.
bool IsIdentification(const Bytes& request) {
    return test::ProtocolPort::Text(request).substr(3, 2) == "67" || (request.size() == 8 && request[1] == 0x67);
}

class DeviceChangeTest : public ::testing::Test, protected test::ProtocolPort {
protected:
    // txsim's controllers on the line (device specs), the adapter echoing each request when asked.
    test::SimulatedBus& Simulate(const std::vector<std::string>& specs, bool adapterEchoes = false) {
        // Replaces any earlier bus, so a loop can simulate anew per case. The simulated
        // controllers use the state's unlock code.
        bus = std::make_unique<test::SimulatedBus>(port, clock, specs, state.Config.UnlockCode);
        bus->SetAdapterEchoes(adapterEchoes);
        return *bus;
    }
    // A model C at address 1 with the factory settings.
    test::SimulatedBus& ModelC() { return Simulate({"addr=1,model=C"}); }
    // Builds the order the panel would give, always for port 2.
    DeviceChangeOrder Order(int from, ComboDigits current, int to, ComboDigits after, bool sync) {
        DeviceChangeOrder order;
        order.PortNumber = 2;
        order.CurrentAddress = from;
        order.Current = current;
        order.NewAddress = to;
        order.After = after;
        order.Sync = sync;
        return order;
    }
    // Runs the change, closing each message window as soon as it shows.
    void RunClosingMessages() {
        // Runs until the port is idle and no new message is waiting. Each message is closed
        // exactly once, as soon as it shows.
        for (std::size_t shown = 0; port.RunUntilIdle() > 0 || view.Messages.size() > shown;) {
            if (view.Messages.size() > shown) {
                shown = view.Messages.size();
                change.MessageClosed();
            }
        }
    }

    std::unique_ptr<test::SimulatedBus> bus;
    RecordingChangeView view;
    DeviceChange change{state, line, view};
};

TEST(DeviceSettings, TheSettingsByteAndTheWrittenValue) {
    // The address (2) fills the high byte of the written word; the test below reads it back with a
    // shift of 8.
    EXPECT_EQ(DeviceSettingsValue(2, kRtu8N1), 0x0223);
    EXPECT_EQ(DeviceSettingsByte(kFactory), 0x80 | 0x20 | 0x04 | 0x01);
    EXPECT_EQ(DeviceSettingsByte({2, 0, 1, 1, 0}), 0x40 | 0x08);  // 38400, ODD, 8 BITS, 2 STOP BITS, ASCII
    EXPECT_EQ(DeviceSettingsByte({4, 2, 0, 1, 0}), 0x80);         // 2400, NONE, 7 BITS, 2 STOP BITS, ASCII
    EXPECT_EQ(DeviceSettingsByte({3, 2, 1, 0, 1}), 0x10 | 0x03);  // 4800, NONE, 8 BITS, 1 STOP BIT, RTU
    EXPECT_EQ(DeviceSettingsByte({1, 2, 1, 0, 0}), 0x31);         // 19200
}

TEST(DeviceSettings, PresetsFromTheSettingsWord) {
    EXPECT_EQ(DigitsOfSettingsWord(0x124), kFactory);
    EXPECT_EQ(DigitsOfSettingsWord(690), (ComboDigits{1, 2, 1, 0, 1}));  // 19200, none, 8, 1, RTU
    EXPECT_EQ(DigitsOfSettingsWord(0x09), (ComboDigits{4, 0, 0, 1, 0}));  // 2400, odd, 7, 2, ASCII
    // Field values the encoder never produces still decode, as the messages say.
    EXPECT_EQ(DigitsOfSettingsWord(0x4C).Parity, 0) << "parity field 3 reads as odd";
    EXPECT_EQ(DigitsOfSettingsWord(0x70).Baud, 2) << "baud field 7 reads as 38400";
}

TEST(AddressBox, DigitsFromOneTo247AreTakenAnythingElseWritesTheLastBack) {
    struct Case {
        const char* Text;
        bool Accepted, WriteBack;
        int Value;
    };
    // The previous address is 5. Only plain digits with a value from 1 to 247 are accepted,
    // leading zeros included. Empty text is neither accepted nor written back. Everything else,
    // including spaces, signs and overflowing digit strings, writes 5 back.
    const Case cases[] = {
        {"", false, false, 5},      {"1", true, false, 1},     {"247", true, false, 247},
        {"007", true, false, 7},    {"0", false, true, 5},     {"248", false, true, 5},
        {"255", false, true, 5},    {"300", false, true, 5},   {"a", false, true, 5},
        {"1a", false, true, 5},     {"-1", false, true, 5},    {" 12", false, true, 5},
        {"99999999999999999999", false, true, 5},
    };
    for (const Case& c : cases) {
        const AddressEdit edit = EditAddress(c.Text, 5);
        EXPECT_EQ(edit.Accepted, c.Accepted) << '"' << c.Text << '"';
        EXPECT_EQ(edit.WriteBack, c.WriteBack) << '"' << c.Text << '"';
        EXPECT_EQ(edit.Value, c.Value) << '"' << c.Text << '"';
    }
}

TEST_F(DeviceChangeTest, SameSettingsWithSyncIdentifyThenSendOnlyTheSynchroniseCommand) {
    ModelC();
    // Same address and settings with sync: no settings write is needed, so the phases go from 2
    // straight to 3.
    change.Start(Order(1, kFactory, 1, kFactory, true));
    EXPECT_FALSE(view.PanelEnabled);
    EXPECT_EQ(view.Status, msg::kDeviceProtocolChanging);
    EXPECT_EQ(state.PortOwner, kPortProtocol);
    EXPECT_EQ(port.PortNumber(), 2);
    EXPECT_EQ(port.LastSent(), Identify(false, 1)) << "the controller is identified before anything is written";
    // After identifying, a timer of 18 ticks is armed for the answer.
    EXPECT_EQ(port.ArmedTicks(port.ArmedHandle()), 18);
    port.RunUntilIdle();
    // The second block is the synchronise command: a single-register write of 1 to 0x4722 at
    // address 1, in ASCII.
    EXPECT_EQ(port.SentBlocks(), (std::vector<Bytes>{Identify(false, 1), BytesOf(":0106472200018F\r\n")}));
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Synchronised}));
    EXPECT_TRUE(change.SyncDone());
    EXPECT_EQ(change.ChangePhase(), 3);
    // Success is only shown once the synchronised message is closed.
    EXPECT_TRUE(change.Running()) << "the synchronised message is up";
    EXPECT_EQ(view.Status, msg::kDeviceProtocolChanging);
    change.MessageClosed();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_EQ(view.Phases, (std::vector<int>{2, 3}));
}

TEST_F(DeviceChangeTest, NewSettingsAreWrittenAtTheOldSettingsAndConfirmedAtTheNewOnes) {
    test::SimulatedBus& sim = ModelC();
    state.CommSettingsWord = 0x124;
    // The write goes out at the old settings (7 data bits, even parity), carrying address 2 and
    // the RTU 8N1 byte as 0x0223.
    change.Start(Order(1, kFactory, 2, kRtu8N1, false));
    port.RunUntilIdle();
    const Bytes write = test::Frame(false, 1, 6, 0x470B, 0x0223);
    EXPECT_EQ(port.SentBlocks(), (std::vector<Bytes>{Identify(false, 1), write}));
    EXPECT_EQ(port.Settings().DataBits, 7);
    EXPECT_EQ(port.Settings().ParityCode, 1);
    EXPECT_EQ(view.TookAddress, 2);
    EXPECT_EQ(view.TookSettings, kRtu8N1);
    // Half a second for the controller to change over, then it is asked at its new address and settings.
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Changing}));
    EXPECT_EQ(view.Status, msg::kDeviceProtocolChanging) << "no success before it answers there";
    // Closing the changing message switches the port to the new settings and identifies at address
    // 2 in RTU.
    change.MessageClosed();
    EXPECT_EQ(port.LastSent(), Identify(true, 2));
    EXPECT_EQ(port.Settings().DataBits, 8);
    port.RunUntilIdle();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_EQ(port.SentBlocks().size(), 3U);
    EXPECT_EQ(view.Phases, (std::vector<int>{1, 3}));
    // Only the controller changes; the PC's own settings word stays.
    EXPECT_EQ(state.CommSettingsWord, 0x124) << "the PC's own settings stay";
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(sim.Bus().Line(0).Address, 2);
    EXPECT_TRUE(sim.Bus().Line(0).IsRtu);
}

TEST_F(DeviceChangeTest, NewSettingsWithSyncConfirmThenSynchroniseAtTheNewSettings) {
    ModelC();
    change.Start(Order(1, kFactory, 2, kRtu8N1, true));
    port.RunUntilIdle();
    ASSERT_EQ(port.SentBlocks().size(), 2U);
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Changing}));
    // The changing message lasts 500 ms and the synchronised one 3000 ms.
    EXPECT_EQ(UpdateMessageMs(UpdateMessage::Changing), 500);
    change.MessageClosed();
    port.RunUntilIdle();
    ASSERT_EQ(port.SentBlocks().size(), 4U);
    EXPECT_EQ(port.SentBlocks()[2], Identify(true, 2));
    // The synchronise command goes out at the new address and settings.
    EXPECT_EQ(port.LastSent(), test::Frame(true, 2, 6, 0x4722, 1));
    EXPECT_EQ(port.Settings().DataBits, 8);
    EXPECT_EQ(port.Settings().ParityCode, 0);
    EXPECT_TRUE(state.CommSettings.IsRtu);
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Changing, UpdateMessage::Synchronised}));
    EXPECT_EQ(UpdateMessageMs(UpdateMessage::Synchronised), 3000);
    change.MessageClosed();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_EQ(view.Phases, (std::vector<int>{1, 2, 3}));
}

TEST_F(DeviceChangeTest, ModelsWithoutTheSettingsRegisterAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* Spec;
        const char* Text;
    };
    const Case cases[] = {
        {"addr=9,model=B",
         "The controller at address 9 is a model B, which has no communication settings register: nothing was "
         "written; set its address and line settings on its front panel"},
        {"addr=9,model=A",
         "The controller at address 9 is a model A, which has no communication settings register: nothing was "
         "written; set its address and line settings on its front panel"},
    };
    for (const Case& c : cases) {
        for (const bool sync : {false, true}) {
            // A fresh bus per case and sync value. Register 0x470B is peeked beforehand to prove
            // the refusal wrote nothing.
            test::SimulatedBus& sim = Simulate({c.Spec});
            const std::optional<std::uint16_t> before = sim.Bus().Peek(0, 0x470B);
            port.ClearSent();
            change.Start(Order(9, kFactory, 10, kFactory, sync));
            port.RunUntilIdle();
            EXPECT_EQ(view.Status, c.Text) << c.Spec;
            // Only the identification is sent: the model is learnt from its answer and refused
            // before any write.
            EXPECT_EQ(port.SentBlocks(), (std::vector<Bytes>{Identify(false, 9)})) << c.Spec;
            EXPECT_EQ(sim.Bus().Peek(0, 0x470B), before) << c.Spec << ": alarm 3 down or hysteresis 1 untouched";
            EXPECT_EQ(sim.Bus().Line(0).Address, 9) << c.Spec;
            EXPECT_TRUE(view.PanelEnabled);
            EXPECT_FALSE(port.IsOpen());
            // Phase 0 means no phase was reached.
            EXPECT_EQ(change.ChangePhase(), 0);
        }
    }
    // A model the identification does not match gets its own text.
    EXPECT_EQ(NoSettingsRegisterText(4, kModelUnknown), "The controller at address 4 names no known model: nothing was written");
}

TEST_F(DeviceChangeTest, AWriteThatIsEchoedButNotAnsweredAtTheNewSettingsIsNoSuccess) {
    // The controller echoes the write but is never heard again (it took other settings than written, or the
    // echo came from elsewhere).
    test::SimulatedBus& sim = ModelC();
    // RTU identifications (8 bytes) get no answer, and every other non-identification request is
    // echoed. ASCII identifications get the simulator's own answer.
    sim.SetOverride([](const Bytes& request) -> std::optional<Bytes> {
        if (IsIdentification(request) && request.size() == 8) return Bytes{};
        if (!IsIdentification(request)) return request;
        return std::nullopt;
    });
    change.Start(Order(1, kFactory, 2, kRtu8N1, false));
    RunClosingMessages();
    EXPECT_EQ(view.Status, WrittenButNoAnswerText(2));
    EXPECT_EQ(view.Status,
              "The new settings were written, but the controller does not answer at them: no controller at address 2 "
              "with the new line settings");
    const std::vector<Bytes> sent = port.SentBlocks();
    // Identification and write, then kConfirmAttempts identifications at RTU address 2, each
    // unanswered.
    ASSERT_EQ(sent.size(), 2U + kConfirmAttempts);
    for (int i = 0; i < kConfirmAttempts; ++i) EXPECT_EQ(sent[2 + static_cast<std::size_t>(i)], Identify(true, 2));
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
}

TEST_F(DeviceChangeTest, AnEchoingAdapterIsLearntFromTheIdentificationNeverTakenForTheControllersEcho) {
    struct Case {
        const char* What;
        EchoMode Echo;
        std::vector<std::string> Devices;
        std::string Status;
        std::size_t Sent;  // requests sent
    };
    // Auto learns the echoing adapter from the identification. With nobody there only the
    // identification goes out. With a controller, the change completes in three requests:
    // identification, write and confirmation. Off takes the adapter's echo of the identification
    // as unexpected.
    const Case cases[] = {
        {"auto, nobody at 9", EchoMode::Auto, {}, msg::kTimeoutErrorFailToChange, 1},
        {"auto, model C at 9", EchoMode::Auto, {"addr=9,model=C"}, msg::kSetProtocolSuccess, 3},
        {"on, model C at 9", EchoMode::On, {"addr=9,model=C"}, msg::kSetProtocolSuccess, 3},
        {"off, model C at 9", EchoMode::Off, {"addr=9,model=C"}, msg::kEchoUnexpected, 1},
    };
    for (const Case& c : cases) {
        Simulate(c.Devices, true);
        link.SetEchoMode(c.Echo);
        port.ClearSent();
        change.Start(Order(9, kFactory, 10, kFactory, false));
        RunClosingMessages();
        EXPECT_EQ(view.Status, c.Status) << c.What;
        EXPECT_EQ(port.SentBlocks().size(), c.Sent) << c.What;
        EXPECT_EQ(port.SentBlocks().front(), Identify(false, 9)) << c.What;
    }
}

TEST_F(DeviceChangeTest, NoEchoIsATimeoutAndAFailedSyncIsRetriedAlone) {
    // The write is echoed, the synchronise command is not.
    test::SimulatedBus& sim = ModelC();
    // Only requests whose ASCII text contains 4722, the synchronise command, go unanswered.
    sim.SetOverride([](const Bytes& request) -> std::optional<Bytes> {
        if (test::ProtocolPort::Text(request).find("4722") != std::string::npos) return Bytes{};
        return std::nullopt;
    });
    change.Start(Order(1, kFactory, 2, kFactory, true));
    RunClosingMessages();
    EXPECT_EQ(view.Status, msg::kTimeoutErrorFailToChange);
    EXPECT_TRUE(view.PanelEnabled);
    // The failure leaves the phase at 2, where it stopped.
    EXPECT_EQ(change.ChangePhase(), 2);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);

    // SET again, with the boxes as the good write left them: identified, then straight to the synchronisation.
    sim.SetOverride(nullptr);
    port.ClearSent();
    view.Messages.clear();
    // The retry starts from what the view reported as taken. With that address and those settings
    // there is nothing to write, so it identifies and synchronises only.
    change.Start(Order(view.TookAddress, view.TookSettings, 2, kFactory, true));
    RunClosingMessages();
    EXPECT_EQ(port.SentBlocks(), (std::vector<Bytes>{Identify(false, 2), test::Frame(false, 2, 6, 0x4722, 1)}));
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
}

TEST_F(DeviceChangeTest, AnyAnswerButTheEchoIsADataError) {
    struct Case {
        const char* What;
        bool Rtu;
        Bytes Answer;
    };
    const Bytes rtuWrite = test::Frame(true, 1, 6, 0x470B, 0x0223);
    // Each answer differs from the exact echo of the write: wrong content, cut short, an
    // exception, another value, or overlong.
    const Case cases[] = {
        {"garbage", false, BytesOf("xyz\r\n")},
        {"partial echo", false, BytesOf(":0106470B\r\n")},
        {"exception", false, BytesOf(":018603\r\n")},
        {"other value", false, BytesOf(":0106470B0224A1\r\n")},
        {"more than the buffer", false, Bytes(150, ':')},
        {"rtu exception", true, Bytes{0x01, 0x86, 0x03, 0x02, 0x61}},
        {"rtu short", true, Bytes(rtuWrite.begin(), rtuWrite.begin() + 6)},
    };
    for (const Case& c : cases) {
        // The RTU cases need a controller at RTU 8N1 so that its identification still succeeds.
        Simulate({c.Rtu ? "addr=1,model=C,framing=rtu,parity=none,data=8" : "addr=1,model=C"})
            .SetOverride([&](const Bytes& request) -> std::optional<Bytes> {
                if (IsIdentification(request)) return std::nullopt;
                return c.Answer;
            });
        change.Start(Order(1, c.Rtu ? kRtu8N1 : kFactory, 2, kRtu8N1, false));
        port.RunUntilIdle();
        EXPECT_EQ(view.Status, msg::kDataErrorFailToChange) << c.What;
        // The failure is met at the write, phase 1.
        EXPECT_EQ(change.ChangePhase(), 1) << c.What;
        EXPECT_FALSE(port.IsOpen()) << c.What;
    }
}

TEST_F(DeviceChangeTest, ABadIdentificationAnswerIsADataErrorAndNothingIsWritten) {
    // Every request gets the same malformed identification answer.
    Simulate({}).SetOverride([](const Bytes&) -> std::optional<Bytes> { return BytesOf(":0167060002000201FF\r\n"); });
    change.Start(Order(1, kFactory, 2, kRtu8N1, false));
    port.RunUntilIdle();
    EXPECT_EQ(view.Status, msg::kDataErrorFailToChange);
    // One repeat, then the data error, with no write between.
    ASSERT_EQ(port.SentBlocks().size(), 2U) << "asked once more: it may have been another client's answer";
    for (const Bytes& sent : port.SentBlocks()) EXPECT_TRUE(IsIdentification(sent));
}

// A client killed with its request on the wire leaves the answer on its way: the identification that meets
// it is asked once more, after the line settled, and the change goes on.
TEST_F(DeviceChangeTest, AnotherClientsLateAnswerIsOutwaitedBeforeAnythingIsWritten) {
    int identifications = 0;
    ModelC().SetOverride([&](const Bytes& request) -> std::optional<Bytes> {
        // The first identification meets another client's read answer (function 03). The second
        // gets the controller's own answer.
        if (IsIdentification(request) && ++identifications == 1) return BytesOf(":01030400FA012CD1\r\n");
        return std::nullopt;
    });
    change.Start(Order(1, kFactory, 2, kFactory, false));
    RunClosingMessages();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    // The settings register's high byte holds the new address 2.
    EXPECT_EQ(bus->Bus().Peek(0, kSettingsRegister).value_or(0) >> 8, 2);
}

TEST_F(DeviceChangeTest, AnRtuEchoIsJudgedByItsSixFieldsAsTheCodecDoes) {
    Bytes badCrc = test::Frame(true, 1, 6, 0x470B, 0x0223);
    // Flips one bit of the last check byte of the 8-byte RTU echo.
    badCrc[7] ^= 1;
    // The bad-check echo answers the write, the identification is answered normally, and
    // everything else gets nothing.
    Simulate({"addr=1,model=C,framing=rtu,parity=none,data=8"}).SetOverride([&](const Bytes& request) -> std::optional<Bytes> {
        if (request == test::Frame(true, 1, 6, 0x470B, 0x0223)) return badCrc;
        if (IsIdentification(request)) return std::nullopt;
        return Bytes{};
    });
    change.Start(Order(1, kRtu8N1, 2, kRtu8N1, false));
    RunClosingMessages();
    // The echo is accepted on its six fields despite its check byte, so the taken address is
    // reported.
    EXPECT_EQ(view.TookAddress, 2) << "the device did take the write";
    // Confirmation at the new settings is never answered.
    EXPECT_EQ(view.Status, WrittenButNoAnswerText(2)) << "though the bus never saw it";
}

TEST_F(DeviceChangeTest, UnpluggedAdapterSaysSoClosesThePortAndSetWorksAgain) {
    ModelC();
    change.Start(Order(1, kFactory, 2, kFactory, false));
    port.Unplug("Lost the serial port /dev/ttyUSB0: No such device");
    // The loss shows once the armed timer fires and the change touches the port.
    ASSERT_TRUE(port.FireArmedTimer());
    EXPECT_EQ(view.Status, "Lost the serial port /dev/ttyUSB0: No such device");
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_FALSE(change.Running());
    // An unplugged port resets the phase to 0 and gives the panel back.
    EXPECT_EQ(change.ChangePhase(), 0);
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_FALSE(port.Step());  // nothing armed: no request goes to a port that is gone

    // Plugged in again: SET opens the port anew.
    change.Start(Order(1, kFactory, 2, kFactory, false));
    RunClosingMessages();
    EXPECT_EQ(port.OpenCount(), 2);
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
}

TEST_F(DeviceChangeTest, CloseWhileWaitingSendsNothingMore) {
    ModelC();
    change.Start(Order(1, kFactory, 2, kRtu8N1, true));
    port.RunUntilIdle();
    // Stop comes while the changing message is up. The later MessageClosed must not start the
    // confirmation.
    change.Stop();
    change.MessageClosed();
    // Only the identification and the write went out.
    EXPECT_EQ(port.SentBlocks().size(), 2U);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_FALSE(line.AnswerOperation);
}

}  // namespace
}  // namespace tx
