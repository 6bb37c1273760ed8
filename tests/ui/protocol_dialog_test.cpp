/*
 * Tests the COMMUNICATION PROTOCOL dialog over a scripted port and a manual clock: its size and
 * scaling, which COM buttons are enabled, the data-length lock under RTU, and the settings word
 * that OK writes into a scratch settings file. Each test opens the dialog with a settings word and
 * a set of present ports. In that word, the number times 256 picks the COM port, so 2*256+0x24
 * opens on COM2. Cancel has to close a port the dialog opened, and destroying the dialog has to
 * clear the line's answer callback.
 */
#include "protocol/qt/protocol_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/message_texts.h"
#include "core/settings_file.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "protocol/protocol_line.h"
#include "protocol/protocol_link.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/radio_group.h"

namespace tx {
namespace {

// Members are built in order: link uses port, clock and state.PortOwner, and line uses link. The
// dialog, declared last, is destroyed first.
class ProtocolDialogTest : public ::testing::Test {
protected:
    // Opens the dialog as the main window does, with the word and the ports of the state.
    TProtocol& Open(std::int32_t word, std::initializer_list<int> present) {
        // The word and the present ports are set before the dialog is built, because the checks
        // right after Open already see them in its buttons.
        state.CommSettingsWord = word;
        for (int n : present) state.PortPresent[static_cast<std::size_t>(n)] = true;
        dialog = std::make_unique<TProtocol>(ProtocolContext{state, prompter, line, settingsPath});
        dialog->show();
        return *dialog;
    }
    // COM numbers 1 to 12 map to COMButtons indices 0 to 11.
    QRadioButton* Com(int n) const { return dialog->COMButtons[static_cast<std::size_t>(n - 1)]; }

    test::ScratchDir dir;
    // The settings file lives in the scratch directory, so no test touches a real settings file.
    std::string settingsPath = dir.File(kSettingsFileName);
    AppState state;
    test::RecordingPrompter prompter;
    ScriptedComPort port;
    ManualClock clock;
    SerialLink link{port, clock, ProtocolLinkPolicy(), &state.PortOwner};
    ProtocolLine line{link};
    std::unique_ptr<TProtocol> dialog;
};

TEST_F(ProtocolDialogTest, AYellowToolWindowWithItsGroupsThatScalesWithItsSize) {
    TProtocol& d = Open(0x124, {1});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("COMMUNICATION PROTOCOL"));
    // Each geometry at 800x680 is exactly twice the one at 400x340: (6,38,388,84) becomes
    // (12,76,776,168).
    EXPECT_EQ(d.size(), QSize(400, 340)) << "its design size on a screen no taller than 800 pixels";
    d.resize(800, 680);
    EXPECT_EQ(d.COMPort->geometry(), QRect(12, 76, 776, 168));
    EXPECT_EQ(d.DetectPL->ResultTable->columnWidth(1), 132);
    d.resize(400, 340);
    EXPECT_EQ(d.COMPort->geometry(), QRect(6, 38, 388, 84));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(d.COMPort->title(), QStringLiteral("Com Port"));
    const std::pair<RadioGroup*, QStringList> groups[] = {
        {d.Baudrate, {"2400bps", "4800bps", "9600bps", "19200bps", "38400bps"}},
        {d.Parity, {"None", "Even", "Odd"}},
        {d.DataLen, {"7 Bits", "8 Bits"}},
        {d.StopBit, {"1 Bit", "2 Bits"}},
        {d.Format, {"ASCII", "RTU"}},
    };
    for (const auto& [group, items] : groups) {
        QStringList shown;
        for (int i = 0; i < group->Count(); ++i) shown << group->Button(i)->text();
        EXPECT_EQ(shown, items) << group->title().toStdString();
    }
    EXPECT_EQ(d.OKBt->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelBt->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d.AutoDetectBt->text(), QStringLiteral("Auto Detect"));
    EXPECT_FALSE(d.DetectPL->isVisible());
    EXPECT_FALSE(d.AutoDetectLb->isVisible());
}

TEST_F(ProtocolDialogTest, RadioButtonsAreEnabledExactlyForPresentPortsAndShowTheirDevice) {
    state.Ports[2].DevicePath = "/dev/ttyUSB0";
    state.Ports[5].DevicePath = "/dev/ttyACM0";
    // COM2 is the port in the word and is present, so it is checked and becomes the port in use.
    TProtocol& d = Open(2 * 256 + 0x24, {2, 5, 12});
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(Com(n)->isEnabled(), n == 2 || n == 5 || n == 12) << "COM" << n;
        EXPECT_EQ(Com(n)->text(), QStringLiteral("COM%1").arg(n));
    }
    EXPECT_TRUE(Com(2)->isChecked());
    EXPECT_EQ(state.CommSettings.PortNumber, 2);
    EXPECT_NE(Com(2)->toolTip().indexOf("/dev/ttyUSB0"), -1);
    EXPECT_NE(d.PortPathLb->text().indexOf("/dev/ttyUSB0"), -1);
    Com(5)->click();
    EXPECT_EQ(state.CommSettings.PortNumber, 5);
    EXPECT_NE(d.PortPathLb->text().indexOf("/dev/ttyACM0"), -1);
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(ProtocolDialogTest, ADeviceServerShowsItsAddressAndLeavesLineSettingsToTheServer) {
    state.Ports[3].DevicePath = "tcp://192.168.1.50:4001";
    state.Ports[4].DevicePath = "/dev/ttyUSB0";
    TProtocol& d = Open(3 * 256 + 0x24, {3, 4});
    EXPECT_NE(d.PortPathLb->text().indexOf("tcp://192.168.1.50:4001"), -1);
    EXPECT_NE(Com(3)->toolTip().indexOf("set on the server and are not applied"), -1);
    EXPECT_NE(d.PortPathLb->toolTip().indexOf("set on the server and are not applied"), -1);
    // Only a server path gets the note about line settings; a serial device's tooltip has no such
    // note.
    EXPECT_EQ(Com(4)->toolTip().indexOf("server"), -1);
}

TEST_F(ProtocolDialogTest, RtuForcesAndLocksEightBitsAndAsciiUnlocksThem) {
    TProtocol& d = Open(0x124, {1});
    // Word 0x124 opens with data length index 0 and the group enabled.
    EXPECT_EQ(d.DataLen->ItemIndex(), 0);
    EXPECT_TRUE(d.DataLen->isEnabled());
    d.Format->Button(1)->click();
    EXPECT_EQ(d.DataLen->ItemIndex(), 1);
    EXPECT_FALSE(d.DataLen->isEnabled());
    d.Format->Button(0)->click();
    EXPECT_TRUE(d.DataLen->isEnabled());
    EXPECT_EQ(d.DataLen->ItemIndex(), 1) << "ASCII leaves the data length as it was";
    // Choosing 7 bits under ASCII and then RTU again forces index 1 back.
    d.DataLen->Button(0)->click();
    d.Format->Button(1)->click();
    EXPECT_EQ(d.DataLen->ItemIndex(), 1);
}

TEST_F(ProtocolDialogTest, AnRtuWordOpensWithEightBitsLocked) {
    // 690 is 2*256+178: port 2, and the low part opens on RTU, baud index 3, parity 0 and stop bit
    // 0. The next test builds the same word from these choices.
    TProtocol& d = Open(690, {2});
    EXPECT_EQ(d.Format->ItemIndex(), 1);
    EXPECT_EQ(d.Baudrate->ItemIndex(), 3);
    EXPECT_EQ(d.Parity->ItemIndex(), 0);
    EXPECT_EQ(d.StopBit->ItemIndex(), 0);
    EXPECT_EQ(d.DataLen->ItemIndex(), 1);
    EXPECT_FALSE(d.DataLen->isEnabled());
}

TEST_F(ProtocolDialogTest, OkWritesTheWordOfTheChosenControls) {
    TProtocol& d = Open(0x124, {1, 2});
    Com(2)->click();
    d.Baudrate->Button(3)->click();
    d.Parity->Button(0)->click();
    d.Format->Button(1)->click();
    d.OKBt->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(state.CommSettingsWord, 690);
    // The file holds the word as decimal text.
    EXPECT_EQ(test::ScratchDir::Read(settingsPath), "690");
}

TEST_F(ProtocolDialogTest, AnUnpluggedSavedPortGivesWayToTheLowestPresentOne) {
    state.SettingsFileFound = true;
    // COM5 comes from the saved file but is absent, so the lowest present port, COM3, takes its
    // place. OK then writes 3*256+0x24 = 804, since the word changed from 5*256+0x24 = 1316.
    TProtocol& d = Open(5 * 256 + 0x24, {3, 7});
    EXPECT_TRUE(Com(3)->isChecked());
    EXPECT_EQ(state.CommSettings.PortNumber, 3);
    d.OKBt->click();
    EXPECT_EQ(test::ScratchDir::Read(settingsPath), std::to_string(3 * 256 + 0x24));
}

TEST_F(ProtocolDialogTest, WithoutAnyPortItSaysSoAndSavesPortZero) {
    // Only entry 0 is marked present, and it has no COM button, so no COM port counts as present.
    // The port becomes 0, and OK saves 0*256+0x24 = 36.
    TProtocol& d = Open(13 * 256 + 0x24, {0});
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{msg::kNoComPortExist});
    EXPECT_EQ(state.CommSettings.PortNumber, 0);
    for (int n = 1; n <= 12; ++n) EXPECT_FALSE(Com(n)->isEnabled()) << "COM" << n;
    EXPECT_TRUE(Com(1)->isChecked()) << "COM1 keeps its design mark";
    d.OKBt->click();
    EXPECT_EQ(test::ScratchDir::Read(settingsPath), "36");
}

TEST_F(ProtocolDialogTest, OkWithAnUnchangedWordAfterTheFileWasReadWritesNothing) {
    // With the file already read and the word unchanged, OK writes no file yet still accepts.
    state.SettingsFileFound = true;
    TProtocol& d = Open(0x124, {1});
    d.OKBt->click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(ProtocolDialogTest, CancelClosesAnOpenPortAndFreesTheLine) {
    TProtocol& d = Open(0x124, {1});
    // Opening the link makes the protocol the port's owner; Cancel must give it back as free.
    ASSERT_TRUE(link.Open(state.CommSettings));
    ASSERT_EQ(state.PortOwner, kPortProtocol);
    // A changed baud rate before Cancel leaves neither the word nor the file changed.
    d.Baudrate->Button(4)->click();
    d.CancelBt->click();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(state.CommSettingsWord, 0x124);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
}

TEST_F(ProtocolDialogTest, ClosesOnlyThroughItsOwnButtons) {
    TProtocol& d = Open(0x124, {1});
    // Neither Escape nor close() closes the dialog; only OK and Cancel do.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.close();
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ProtocolDialogTest, AClosedDialogLeavesNoAnswerOperationBehind) {
    Open(0x124, {1});
    // Gives the line a no-op callback, then checks that destroying the dialog leaves the line with
    // no callback.
    line.AnswerOperation = [] {};
    dialog.reset();
    EXPECT_FALSE(line.AnswerOperation);
}

}  // namespace
}  // namespace tx
