#include "protocol/device_change.h"

#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "protocol_test_support.h"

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
    bool PanelEnabled = true;
    int TookAddress = 0;
    ComboDigits TookSettings;
    std::vector<UpdateMessage> Messages;
};

const ComboDigits kFactory{0, 1, 0, 0, 0};  // 9600, EVEN, 7 BITS, 1 STOP BIT, ASCII
const ComboDigits kRtu8N1{0, 2, 1, 0, 1};   // 9600, NONE, 8 BITS, 1 STOP BIT, RTU

class DeviceChangeTest : public ::testing::Test, protected test::ProtocolPort {
protected:
    // The device echoes every request (at whatever settings the port has).
    void Echo() {
        port.SetResponder([](const Bytes& request) { return request; });
    }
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

    RecordingChangeView view;
    DeviceChange change{state, line, view};
};

TEST(DeviceSettings, TheSettingsByteAndTheWrittenValue) {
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
    EXPECT_EQ(DigitsOfSettingsWord(0x4C).Parity, 0) << "parity field 3 reads as odd";
    EXPECT_EQ(DigitsOfSettingsWord(0x70).Baud, 2) << "baud field 7 reads as 38400";
}

TEST(AddressBox, DigitsFromOneTo247AreTakenAnythingElseWritesTheLastBack) {
    struct Case {
        const char* Text;
        bool Accepted, WriteBack;
        int Value;
    };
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

TEST_F(DeviceChangeTest, SameSettingsWithSyncSendOnlyTheSynchroniseCommand) {
    Echo();
    change.Start(Order(1, kFactory, 1, kFactory, true));
    EXPECT_FALSE(view.PanelEnabled);
    EXPECT_EQ(view.Status, msg::kDeviceProtocolChanging);
    EXPECT_EQ(state.PortOwner, kPortProtocol);
    EXPECT_EQ(port.PortNumber(), 2);
    EXPECT_EQ(test::ProtocolPort::Text(port.LastSent()), ":0106472200018F\r\n");
    EXPECT_EQ(port.ArmedTicks(port.ArmedHandle()), 18);
    port.RunUntilIdle();
    EXPECT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Synchronised}));
    EXPECT_TRUE(change.SyncDone());
    EXPECT_EQ(change.ChangePhase(), 3);
    EXPECT_TRUE(change.Running()) << "the synchronised message is up";
    EXPECT_EQ(view.Status, msg::kDeviceProtocolChanging);
    change.MessageClosed();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_EQ(view.Phases, (std::vector<int>{2, 3}));
}

TEST_F(DeviceChangeTest, NewSettingsWithoutSyncAreOneWriteAtTheOldSettings) {
    Echo();
    state.CommSettingsWord = 0x124;
    change.Start(Order(1, kFactory, 2, kRtu8N1, false));
    EXPECT_EQ(test::ProtocolPort::Text(port.LastSent()), test::ProtocolPort::Text(test::Frame(false, 1, 6, 0x470B, 0x0223)));
    EXPECT_EQ(port.Settings().DataBits, 7);
    EXPECT_EQ(port.Settings().ParityCode, 1);
    port.RunUntilIdle();
    EXPECT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_TRUE(view.Messages.empty());
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_EQ(view.TookAddress, 2);
    EXPECT_EQ(view.TookSettings, kRtu8N1);
    EXPECT_EQ(view.Phases, (std::vector<int>{1, 3}));
    EXPECT_EQ(state.CommSettingsWord, 0x124) << "the PC's own settings stay";
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(DeviceChangeTest, NewSettingsWithSyncWriteThenWaitThenSynchroniseAtTheNewSettings) {
    Echo();
    change.Start(Order(1, kFactory, 2, kRtu8N1, true));
    port.RunUntilIdle();
    ASSERT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Changing}));
    EXPECT_EQ(UpdateMessageMs(UpdateMessage::Changing), 500);
    change.MessageClosed();
    ASSERT_EQ(port.SentBlocks().size(), 2U);
    EXPECT_EQ(port.LastSent(), test::Frame(true, 2, 6, 0x4722, 1));
    EXPECT_EQ(port.Settings().DataBits, 8);
    EXPECT_EQ(port.Settings().ParityCode, 0);
    EXPECT_TRUE(state.CommSettings.IsRtu);
    port.RunUntilIdle();
    EXPECT_EQ(view.Messages, (std::vector<UpdateMessage>{UpdateMessage::Changing, UpdateMessage::Synchronised}));
    EXPECT_EQ(UpdateMessageMs(UpdateMessage::Synchronised), 3000);
    change.MessageClosed();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
    EXPECT_EQ(view.Phases, (std::vector<int>{1, 2, 3}));
}

TEST_F(DeviceChangeTest, NoEchoIsATimeoutAndAFailedSyncIsRetriedAlone) {
    // The write is echoed, the synchronise command is not.
    port.SetResponder([](const Bytes& request) {
        return test::ProtocolPort::Text(request).find("470B") != std::string::npos ? request : Bytes{};
    });
    change.Start(Order(1, kFactory, 2, kFactory, true));
    port.RunUntilIdle();
    change.MessageClosed();
    port.RunUntilIdle();
    EXPECT_EQ(view.Status, msg::kTimeoutErrorFailToChange);
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_EQ(change.ChangePhase(), 2);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);

    // SET again, with the boxes as the good write left them: straight to the synchronisation.
    Echo();
    port.ClearSent();
    view.Messages.clear();
    change.Start(Order(view.TookAddress, view.TookSettings, 2, kFactory, true));
    EXPECT_EQ(port.SentBlocks(), (std::vector<Bytes>{test::Frame(false, 2, 6, 0x4722, 1)}));
    port.RunUntilIdle();
    change.MessageClosed();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
}

TEST_F(DeviceChangeTest, AnyAnswerButTheEchoIsADataError) {
    struct Case {
        const char* What;
        bool Rtu;
        Bytes Answer;
    };
    const Bytes rtuWrite = test::Frame(true, 1, 6, 0x470B, 0x0223);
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
        port.SetResponder([&](const Bytes&) { return c.Answer; });
        change.Start(Order(1, c.Rtu ? kRtu8N1 : kFactory, 2, kRtu8N1, false));
        port.RunUntilIdle();
        EXPECT_EQ(view.Status, msg::kDataErrorFailToChange) << c.What;
        EXPECT_EQ(change.ChangePhase(), 1) << c.What;
        EXPECT_FALSE(port.IsOpen()) << c.What;
    }
}

TEST_F(DeviceChangeTest, AnRtuEchoIsJudgedByItsSixFieldsAsTheCodecDoes) {
    Bytes badCrc = test::Frame(true, 1, 6, 0x470B, 0x0223);
    badCrc[7] ^= 1;
    port.SetResponder([&](const Bytes&) { return badCrc; });
    change.Start(Order(1, kRtu8N1, 2, kRtu8N1, false));
    port.RunUntilIdle();
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess) << "the device did take the write";
}

TEST_F(DeviceChangeTest, UnpluggedAdapterSaysSoClosesThePortAndSetWorksAgain) {
    Echo();
    change.Start(Order(1, kFactory, 2, kFactory, false));
    port.Unplug("Lost the serial port /dev/ttyUSB0: No such device");
    ASSERT_TRUE(port.FireArmedTimer());
    EXPECT_EQ(view.Status, "Lost the serial port /dev/ttyUSB0: No such device");
    EXPECT_TRUE(view.PanelEnabled);
    EXPECT_FALSE(change.Running());
    EXPECT_EQ(change.ChangePhase(), 1);
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_FALSE(port.Step());  // nothing armed: no request goes to a port that is gone

    // Plugged in again: SET opens the port anew.
    change.Start(Order(1, kFactory, 2, kFactory, false));
    port.RunUntilIdle();
    EXPECT_EQ(port.OpenCount(), 2);
    EXPECT_EQ(view.Status, msg::kSetProtocolSuccess);
}

TEST_F(DeviceChangeTest, CloseWhileWaitingSendsNothingMore) {
    Echo();
    change.Start(Order(1, kFactory, 2, kRtu8N1, true));
    port.RunUntilIdle();
    change.Stop();
    change.MessageClosed();
    EXPECT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_FALSE(line.AnswerOperation);
}

}  // namespace
}  // namespace tx
