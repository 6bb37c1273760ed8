// The protocol dialog's search panel and its device mode, worked through their controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "core/message_texts.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "protocol/qt/detect_panel.h"
#include "protocol/qt/protocol_dialog.h"
#include "protocol/protocol_line.h"
#include "protocol/protocol_link.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "support/simulated_bus.h"
#include "ui/radio_group.h"

namespace tx {
namespace {

// Builds the request into a stack buffer sized by kRequestBufferSize and returns only the first n
// bytes that BuildRequest reports. The first argument is true here, while the dialog's identify
// and write requests in the device tests are built with false, so these tests can tell the two
// framings apart.
Bytes RtuFrame(int address, int function, int reg, int value) {
    std::uint8_t out[kRequestBufferSize];
    const int n = BuildRequest(true, address, function, reg, value, out);
    return Bytes(out, out + n);
}

// The message window of a device change, held open until the test closes it.
struct HeldMessageWindow : UpdateMessageWindow {
    // Records each message in order and keeps only the latest close callback, so a second message
    // replaces the callback of the first.
    void ShowUpdateMessage(UpdateMessage message, std::function<void()> closed) override {
        Shown.push_back(message);
        Closed = std::move(closed);
    }
    // Drops the pending callback without running it. The last test expects exactly this once the
    // dialog is destroyed while a message is up.
    void ForgetClosed() override { Closed = nullptr; }
    void Close() {
        // std::exchange empties Closed before the callback runs, so a callback that shows the next
        // message can install a new Closed without it being wiped afterwards. The device SET test
        // relies on this between its Changing and Synchronised messages.
        if (auto closed = std::exchange(Closed, nullptr)) closed();
    }
    std::vector<UpdateMessage> Shown;
    std::function<void()> Closed;
};

class ProtocolSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes every link result into DeliverProtocolAnswer with the shared state and line.
        // Without this handler the dialog would never see an answer, and every probe would end by
        // timeout.
        link.SetAnswerHandler([this](const LinkResult& result) { DeliverProtocolAnswer(state, line, result); });
        // Marks COM1 present, so the dialog and link accept the port that the settings word names.
        state.PortPresent[1] = true;
        state.CommSettingsWord = 0x124;  // COM1, 9600, even, 7, 1, ASCII
    }
    TProtocol& Open(bool deviceMode) {
        // DeviceMode is set before the dialog is built, because construction decides whether the
        // panel opens at once in device layout. Showing the dialog makes the isVisible checks
        // meaningful.
        state.DeviceMode = deviceMode;
        dialog = std::make_unique<TProtocol>(ProtocolContext{state, prompter, line, settingsPath, &messages});
        dialog->show();
        return *dialog;
    }
    TDetectPanel& Panel() const { return *dialog->DetectPL; }
    // txsim's controllers on the line (device specs), the adapter echoing each request when asked.
    test::SimulatedBus& Simulate(const std::vector<std::string>& specs, bool adapterEchoes = false) {
        // Builds the bus on the same scripted port and manual clock as the link, so simulated
        // controllers answer what the dialog sends. A second call replaces the earlier bus.
        bus = std::make_unique<test::SimulatedBus>(port, clock, specs, state.Config.UnlockCode);
        bus->SetAdapterEchoes(adapterEchoes);
        return *bus;
    }
    // The operator picks an item of a list box and the list closes.
    void Choose(QComboBox* box, int index) {
        // setCurrentIndex alone never emits QComboBox::activated, which Qt reserves for user
        // picks, so the signal is emitted by hand. The panel's consistency rules, such as RTU
        // forcing 8 bits, respond to that pick.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString Cell(int row, int column) const {
        const QTableWidgetItem* item = Panel().ResultTable->item(row, column);
        // Rows the panel never filled have no item, so they read as an empty string rather than
        // failing.
        return item == nullptr ? QString() : item->text();
    }
    // A controller at address 10 that answers probes at 9600 8N1 RTU only.
    void AnswerAtTenRtu() {
        port.SetResponder([this](const Bytes& request) -> Bytes {
            // Only the exact RTU frame for address 10, function 3, register 0x4701, count 1, sent
            // while the port is at 8 data bits, gets a reply. Every other probe gets an empty
            // answer and so times out. That is why the search finds exactly one controller.
            if (port.Settings().DataBits != 8 || request != RtuFrame(10, 3, 0x4701, 1)) return {};
            return {0x0A, 0x03, 0x02, 0x03, 0xE8, 0x00, 0x00};
        });
    }

    test::ScratchDir dir;
    // The settings file lives in the scratch directory, so each test starts without a file left by
    // another.
    std::string settingsPath = dir.File("SETTX.$$$");
    AppState state;
    test::RecordingPrompter prompter;
    ScriptedComPort port;
    ManualClock clock;
    // The link gets a pointer to state.PortOwner, so opening and releasing the port shows up
    // there. The tests expect kPortProtocol while searching and kPortFree afterwards.
    SerialLink link{port, clock, ProtocolLinkPolicy(), &state.PortOwner};
    ProtocolLine line{link};
    HeldMessageWindow messages;
    std::unique_ptr<test::SimulatedBus> bus;
    // Declared last so it is destroyed first, while the line, link, port and bus it uses still
    // exist.
    std::unique_ptr<TProtocol> dialog;
};

TEST_F(ProtocolSearchTest, AutoDetectOpensThePanelOverTheSettings) {
    TProtocol& d = Open(false);
    EXPECT_TRUE(d.AutoDetectBt->isEnabled());
    d.AutoDetectBt->click();
    EXPECT_TRUE(d.DetectPL->isVisible());
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Pressed Start to begin detect"));
    EXPECT_TRUE(d.AutoDetectLb->isVisible());
    EXPECT_FALSE(d.DetectBar->isVisible());
    EXPECT_TRUE(d.TimeStamp->isVisible());
    // Row 0 holds the headings and rows 1 to 28 are numbered, so the table starts with 30 rows
    // before any find.
    EXPECT_EQ(Cell(0, 1), QStringLiteral(" Address"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral(" Communicate Protocol"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(28, 0), QStringLiteral("28"));
    EXPECT_EQ(Panel().ResultTable->rowCount(), 30);
    // The protocol column takes the rest of the table: nothing to scroll sideways to.
    const QTableWidget* table = Panel().ResultTable;
    // The three column widths add up to exactly the viewport width, so the protocol column absorbs
    // the remainder and no horizontal scrolling is possible.
    EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2), table->viewport()->width());
    EXPECT_GE(table->columnWidth(2), 180);
    EXPECT_EQ(Panel().SetStartBt->text(), QStringLiteral("START"));
    EXPECT_FALSE(Panel().SETBt->isEnabled());
    EXPECT_EQ(Panel().AddrPreSet->count(), 17);
    EXPECT_EQ(Panel().AddrPreSet->itemText(16), QStringLiteral("F1H~F7H"));
    for (QComboBox* box : {Panel().AddrPreSet, Panel().BaudPreSet, Panel().LengthPreSet, Panel().ParityPreSet,
                           Panel().StopPreSet, Panel().ProtocolPreSet}) {
        // The stream suffix names the failing box, since all six share the same expected text.
        EXPECT_EQ(box->currentText(), QStringLiteral("UNKNOW")) << box->objectName().toStdString();
    }
    EXPECT_FALSE(Panel().BeforeAddr->isVisible());
    EXPECT_FALSE(Panel().DevAfterPL->isVisible());
}

TEST_F(ProtocolSearchTest, ASearchListsTheFindAndSetCopiesItIntoTheManualSettings) {
    TProtocol& d = Open(false);
    d.AutoDetectBt->click();
    Choose(Panel().AddrPreSet, 1);
    Choose(Panel().BaudPreSet, 1);
    Choose(Panel().ParityPreSet, 3);
    Choose(Panel().LengthPreSet, 1);
    // Seven data bits with no parity moves the stop-bit preset to two stop bits without any pick.
    EXPECT_EQ(Panel().StopPreSet->currentText(), QStringLiteral("2 STOP BITS")) << "7 bits without parity";
    Choose(Panel().ProtocolPreSet, 2);
    // Picking RTU after 7 bits raises the length preset to 8 bits.
    EXPECT_EQ(Panel().LengthPreSet->currentText(), QStringLiteral("8 BITS")) << "RTU forces 8 bits";
    Choose(Panel().StopPreSet, 1);
    AnswerAtTenRtu();
    Panel().SetStartBt->click();
    EXPECT_EQ(Panel().SetStartBt->text(), QStringLiteral("CANCEL"));
    EXPECT_TRUE(d.DetectBar->isVisible());
    // The bar's maximum equals the number of probes the run sends, which is 16 here, as the count
    // of sent blocks confirms after the run.
    EXPECT_EQ(d.DetectBar->maximum(), 16);
    EXPECT_EQ(state.PortOwner, kPortProtocol);
    // cellClicked is a signal and is emitted directly. A click during the search must not enable
    // SET.
    Panel().ResultTable->cellClicked(1, 1);
    EXPECT_FALSE(Panel().SETBt->isEnabled()) << "no choosing while searching";

    port.RunUntilIdle();
    EXPECT_EQ(port.SentBlocks().size(), 16U);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0AH"));
    // The text combines the settings that got an answer: 9600 baud, 8 data bits, no parity, 1 stop
    // bit, RTU.
    EXPECT_EQ(Cell(1, 2), QStringLiteral(" 9600,8,N,1,  RTU"));
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Search Completed,Found 1 items"));
    EXPECT_EQ(d.DetectBar->value(), 16);
    EXPECT_EQ(Panel().SetStartBt->text(), QStringLiteral("START"));
    // The port is released as soon as the search completes, not when the panel closes.
    EXPECT_EQ(state.PortOwner, kPortFree);

    Panel().ResultTable->cellClicked(2, 1);
    EXPECT_FALSE(Panel().SETBt->isEnabled()) << "an empty row is no result";
    // These presets are changed before the result row is clicked. Clicking the row then overwrites
    // them with the result's values, while the address preset keeps its own.
    Choose(Panel().BaudPreSet, 2);
    Choose(Panel().ProtocolPreSet, 1);
    Panel().ResultTable->cellClicked(1, 2);
    EXPECT_TRUE(Panel().SETBt->isEnabled());
    EXPECT_EQ(Panel().BaudPreSet->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(Panel().ProtocolPreSet->currentText(), QStringLiteral("RTU"));
    EXPECT_EQ(Panel().AddrPreSet->currentIndex(), 1) << "the address preset stays";
    Panel().SETBt->click();
    // SET copies the result into the manual radio groups by item index. RTU also disables the
    // data-length group.
    EXPECT_EQ(d.Baudrate->ItemIndex(), 2);
    EXPECT_EQ(d.Parity->ItemIndex(), 0);
    EXPECT_EQ(d.DataLen->ItemIndex(), 1);
    EXPECT_FALSE(d.DataLen->isEnabled()) << "RTU locks 8 data bits";
    EXPECT_EQ(d.StopBit->ItemIndex(), 0);
    EXPECT_EQ(d.Format->ItemIndex(), 1);
    Choose(Panel().StopPreSet, 2);
    // Once a preset differs from the chosen result, SET is disabled again until a matching row is
    // clicked.
    EXPECT_FALSE(Panel().SETBt->isEnabled()) << "a changed preset no longer matches the result";

    Panel().SetCloseBt->click();
    EXPECT_FALSE(d.DetectPL->isVisible());
    EXPECT_FALSE(d.AutoDetectLb->isVisible());
    d.OKBt->click();
    // OK writes the manual settings back into the word. The test spells the expected value as a
    // sum of weights: 256 + 32 + 2 + 128 = 418, against the starting 0x124 (292).
    EXPECT_EQ(state.CommSettingsWord, 256 + 2 * 16 + 2 + 128);
}

TEST_F(ProtocolSearchTest, ASearchWithEchoOffThroughAnEchoingAdapterSaysSoAndStops) {
    state.Config.Echo = EchoMode::Off;
    TProtocol& d = Open(false);
    d.AutoDetectBt->click();
    Choose(Panel().AddrPreSet, 1);
    // The simulated adapter echoes every request, so with echo off the first reply the dialog
    // reads is its own request.
    Simulate({"addr=10,model=B"}, true);
    Panel().SetStartBt->click();
    port.RunUntilIdle();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("The adapter echoes the request: set its echo to auto or on"));
    // The search stops after the first probe instead of trying every combination. It also closes
    // the port and frees the line.
    EXPECT_EQ(port.SentBlocks().size(), 1U) << "no use probing on";
    EXPECT_EQ(Panel().SetStartBt->text(), QStringLiteral("START"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);

    // Echo auto: the same line finds the controller behind the echo.
    d.EchoBox->setCurrentIndex(0);
    // The earlier search ran with the other presets still unknown. Fixing them here limits the
    // second run to one line setting.
    Choose(Panel().BaudPreSet, 1);
    Choose(Panel().ParityPreSet, 2);
    Choose(Panel().LengthPreSet, 1);
    Choose(Panel().StopPreSet, 1);
    Choose(Panel().ProtocolPreSet, 1);
    Panel().SetStartBt->click();
    port.RunUntilIdle();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Search Completed,Found 1 items"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0AH"));
}

TEST_F(ProtocolSearchTest, CancelAndCloseBetweenProbes) {
    TProtocol& d = Open(false);
    d.AutoDetectBt->click();
    Panel().SetStartBt->click();
    // Firing the armed timer ends the first probe with no answer and starts the next. That is why
    // two blocks are counted after the cancel.
    port.FireArmedTimer();
    // Only the text is checked here. The estimate comes from the dialog's own timing and the
    // number of probes left.
    EXPECT_EQ(d.TimeStamp->text(), QStringLiteral("Estimate time left : 67  min,,47 sec"));
    // Pressing the button while it reads CANCEL aborts the search. The label reports how many
    // finds were made before the abort.
    Panel().SetStartBt->click();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Search abort,Found 0 items"));
    EXPECT_EQ(Panel().SetStartBt->text(), QStringLiteral("START"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_EQ(port.SentBlocks().size(), 2U);

    Panel().SetStartBt->click();
    EXPECT_TRUE(d.Search().Searching());
    // Closing the panel mid-search ends the search just as cancel does, closes the port and leaves
    // no timer armed. No prompt is raised.
    Panel().SetCloseBt->click();
    EXPECT_FALSE(d.Search().Searching());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
    EXPECT_EQ(port.ArmedHandle(), 0);
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(ProtocolSearchTest, MoreThanTwentyNineFindsGrowTheTable) {
    TProtocol& d = Open(false);
    d.AutoDetectBt->click();
    Choose(Panel().AddrPreSet, 0);
    Choose(Panel().BaudPreSet, 1);
    Choose(Panel().ParityPreSet, 3);
    Choose(Panel().ProtocolPreSet, 2);
    Choose(Panel().StopPreSet, 1);
    // Every probe is answered with its own address byte, so each address on the line responds at
    // every setting the presets allow.
    port.SetResponder([](const Bytes& request) { return Bytes{request[0], 0x03, 0x02, 0x00, 0x01, 0x00, 0x00}; });
    Panel().SetStartBt->click();
    port.RunUntilIdle(100000);
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Search Completed,Found 247 items"));
    // The table grows past its 30 starting rows to one heading row plus 247 finds, and the last
    // row reads F7H.
    EXPECT_EQ(Panel().ResultTable->rowCount(), 248);
    EXPECT_EQ(Cell(247, 0), QStringLiteral("247"));
    EXPECT_EQ(Cell(247, 1), QStringLiteral("F7H"));
    // A find below the starting rows is selectable like any other, which enables SET.
    Panel().ResultTable->cellClicked(200, 1);
    EXPECT_TRUE(Panel().SETBt->isEnabled());
}

TEST_F(ProtocolSearchTest, DeviceModeShowsThePanelWithThePcSettingsAsTheDevices) {
    TProtocol& d = Open(true);
    EXPECT_TRUE(d.DetectPL->isVisible());
    EXPECT_TRUE(Panel().DevAfterPL->isVisible());
    EXPECT_TRUE(Panel().BeforeAddr->isVisible());
    // In device mode the search controls are hidden. The before and after columns show what the PC
    // uses and what will be set on the device.
    EXPECT_FALSE(Panel().AddrPreSet->isVisible());
    EXPECT_FALSE(Panel().SetStartBt->isVisible());
    EXPECT_TRUE(Panel().SETBt->isEnabled());
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Press SET to change protocol"));
    // The bar counts the three stages of a device SET. The SET test sees it at 2 after the second
    // write and at 3 on success.
    EXPECT_EQ(d.DetectBar->maximum(), 3);
    EXPECT_EQ(Panel().AFTERLB->text(), QStringLiteral("SET TO DEVICE"));
    EXPECT_EQ(Panel().SyncChk->text(), QStringLiteral("Communication protocol Auto Synchronize"));
    const std::pair<QComboBox*, const char*> presets[] = {
        {Panel().BaudPreSet, "9600"}, {Panel().LengthPreSet, "7 BITS"}, {Panel().ParityPreSet, "EVEN"},
        {Panel().StopPreSet, "1 STOP BIT"}, {Panel().ProtocolPreSet, "ASCII"},
        {Panel().AfterBaud, "9600"}, {Panel().AfterLength, "7 BITS"}, {Panel().AfterParity, "EVEN"},
        {Panel().AfterStop, "1 STOP BIT"}, {Panel().AfterProtocol, "ASCII"}};
    // Both columns start from the PC's settings word, which SetUp made 9600, 7 data bits, even
    // parity, 1 stop bit, ASCII.
    for (const auto& [box, text] : presets) EXPECT_EQ(box->currentText(), QString::fromLatin1(text));
    EXPECT_EQ(Panel().BeforeAddr->text(), QStringLiteral("1"));
    EXPECT_EQ(Panel().AfterAddr->text(), QStringLiteral("1"));

    // Address boxes: each keystroke is judged; anything but 1 to 247 returns to the last accepted value.
    Panel().AfterAddr->selectAll();
    QTest::keyClick(Panel().AfterAddr, Qt::Key_Backspace);
    EXPECT_TRUE(Panel().AfterAddr->text().isEmpty()) << "an empty box is left alone";
    QTest::keyClicks(Panel().AfterAddr, QStringLiteral("300"));
    // Typing 300 stops at 30: the third keystroke would make 300, which is out of range, so the
    // box goes back to 30.
    EXPECT_EQ(Panel().AfterAddr->text(), QStringLiteral("30"));
    QTest::keyClicks(Panel().AfterAddr, QStringLiteral("x"));
    EXPECT_EQ(Panel().AfterAddr->text(), QStringLiteral("30"));
    Panel().AfterAddr->setText(QStringLiteral("25"));
    // A whole-text change is judged the same way as a keystroke, so 250 is refused and 25 stays.
    Panel().AfterAddr->setText(QStringLiteral("250"));
    EXPECT_EQ(Panel().AfterAddr->text(), QStringLiteral("25"));
    Panel().AfterAddr->setText(QStringLiteral("2a"));
    EXPECT_EQ(Panel().AfterAddr->text(), QStringLiteral("25"));

    // The after boxes keep their own consistency; an unknown preset disables SET.
    Choose(Panel().AfterProtocol, 1);
    EXPECT_EQ(Panel().AfterLength->currentText(), QStringLiteral("8 BITS"));
    EXPECT_EQ(Panel().AfterStop->currentText(), QStringLiteral("1 STOP BIT"));
    Choose(Panel().BaudPreSet, 0);
    EXPECT_FALSE(Panel().SETBt->isEnabled());
    Choose(Panel().BaudPreSet, 1);
    EXPECT_TRUE(Panel().SETBt->isEnabled());
}

TEST_F(ProtocolSearchTest, DeviceSetWritesWaitsForTheMessagesAndShowsTheDevicesNewSettings) {
    TProtocol& d = Open(true);
    Panel().AfterAddr->setText(QStringLiteral("2"));
    Choose(Panel().AfterLength, 1);
    Choose(Panel().AfterParity, 2);
    Choose(Panel().AfterProtocol, 1);
    // With synchronise checked, the sequence continues past the setting write. It shows a second
    // message and ends only when that message is closed.
    Panel().SyncChk->setChecked(true);
    Simulate({"addr=1,model=C"});
    Panel().SETBt->click();
    EXPECT_FALSE(d.DetectPL->isEnabled());
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Device Protocol Changing"));
    std::uint8_t identify[kRequestBufferSize];
    const int m = BuildRequest(false, 1, 0x67, 0x0012, 3, identify);
    // Before anything is written, the controller is identified with the old framing at the old
    // address.
    EXPECT_EQ(port.LastSent(), Bytes(identify, identify + m)) << "the controller is identified first";
    port.RunUntilIdle();
    std::uint8_t write[kRequestBufferSize];
    const int n = BuildRequest(false, 1, 6, 0x470B, 0x0223, write);
    // The write of the new settings word goes out at the old settings. The sequence then waits for
    // the Changing message to close before sending anything else.
    ASSERT_EQ(port.SentBlocks().size(), 2U) << "nothing more until the message window has closed";
    EXPECT_EQ(port.LastSent(), Bytes(write, write + n)) << "at the old settings, from the old address";
    EXPECT_EQ(messages.Shown, (std::vector<UpdateMessage>{UpdateMessage::Changing}));
    // The before column already shows the new address, protocol and parity while the message is
    // up.
    EXPECT_EQ(Panel().BeforeAddr->text(), QStringLiteral("2"));
    EXPECT_EQ(Panel().ProtocolPreSet->currentText(), QStringLiteral("RTU"));
    EXPECT_EQ(Panel().ParityPreSet->currentText(), QStringLiteral("NONE"));
    messages.Close();
    // Closing the message makes the dialog identify the controller again, this time in RTU at
    // address 2.
    EXPECT_EQ(port.LastSent(), RtuFrame(2, 0x67, 0x0012, 3)) << "asked at its new address and settings";
    port.Step();
    port.Step();  // the dialog's RTU answer ends by silence
    EXPECT_EQ(port.LastSent(), RtuFrame(2, 6, 0x4722, 1));
    // The bar reaches 2 once the second write has been sent.
    EXPECT_EQ(d.DetectBar->value(), 2);
    port.RunUntilIdle();
    EXPECT_EQ(messages.Shown, (std::vector<UpdateMessage>{UpdateMessage::Changing, UpdateMessage::Synchronised}));
    messages.Close();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("SET Protocol Success"));
    EXPECT_EQ(d.DetectBar->value(), 3);
    EXPECT_TRUE(d.DetectPL->isEnabled());
    EXPECT_EQ(state.PortOwner, kPortFree);
    // The PC's own settings word stays 0x124, even though the device now uses other settings.
    EXPECT_EQ(state.CommSettingsWord, 0x124);

    Panel().SetCloseBt->click();
    // Closing the panel in device mode clears DeviceMode and rejects the whole dialog, which
    // closes it.
    EXPECT_FALSE(state.DeviceMode);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(ProtocolSearchTest, DeviceSetOnAModelBIsRefusedAndItsAlarmStaysAsItWas) {
    TProtocol& d = Open(true);
    test::SimulatedBus& sim = Simulate({"addr=9,model=B"});
    // The register is read before SET so the test can confirm afterwards that it is unchanged.
    const std::optional<std::uint16_t> alarm3Down = sim.Bus().Peek(0, 0x470B);
    Panel().BeforeAddr->setText(QStringLiteral("9"));
    Panel().AfterAddr->setText(QStringLiteral("10"));
    Panel().SETBt->click();
    port.RunUntilIdle();
    EXPECT_EQ(d.AutoDetectLb->text(),
              QStringLiteral("The controller at address 9 is a model B, which has no communication settings register: "
                             "nothing was written; set its address and line settings on its front panel"));
    // The label may be too narrow for the full text, so the tooltip carries all of it.
    EXPECT_EQ(d.AutoDetectLb->toolTip(), d.AutoDetectLb->text()) << "the whole reason, wider than the line";
    // Only the identify request goes out. A model B is refused before any write, so the bus keeps
    // its address and register.
    EXPECT_EQ(port.SentBlocks().size(), 1U);
    EXPECT_EQ(sim.Bus().Peek(0, 0x470B), alarm3Down);
    EXPECT_EQ(sim.Bus().Line(0).Address, 9);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_TRUE(d.DetectPL->isEnabled());
    EXPECT_EQ(Panel().BeforeAddr->text(), QStringLiteral("9"));
    EXPECT_EQ(state.PortOwner, kPortFree);
}

TEST_F(ProtocolSearchTest, DeviceSetThroughAnEchoingAdapterWithNobodyThereFails) {
    state.Config.Echo = EchoMode::Auto;
    TProtocol& d = Open(true);
    EXPECT_EQ(d.EchoBox->currentText(), QStringLiteral("Echo auto"));
    Simulate({}, true);
    Panel().BeforeAddr->setText(QStringLiteral("9"));
    Panel().AfterAddr->setText(QStringLiteral("10"));
    Panel().SETBt->click();
    port.RunUntilIdle();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Timeout error,Fail to changed"));
    // With echo auto, the adapter's echo is recognised, but nothing answers after it. The identify
    // step times out and nothing is written.
    EXPECT_EQ(port.SentBlocks().size(), 1U) << "nothing written";
}

TEST_F(ProtocolSearchTest, DeviceSetWithoutAnEchoSaysSoAndFreesTheLine) {
    TProtocol& d = Open(true);
    Panel().AfterAddr->setText(QStringLiteral("7"));
    Panel().SETBt->click();
    // The first request arms a wait of 18 ticks. Firing it with no simulated bus produces the
    // timeout failure.
    EXPECT_EQ(port.ArmedTicks(port.ArmedHandle()), 18);
    port.FireArmedTimer();
    EXPECT_EQ(d.AutoDetectLb->text(), QStringLiteral("Timeout error,Fail to changed"));
    EXPECT_TRUE(d.DetectPL->isEnabled());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(state.PortOwner, kPortFree);
}

TEST_F(ProtocolSearchTest, ClosingTheDialogWhileAMessageIsUpLeavesNoCallBehind) {
    Open(true);
    Panel().AfterAddr->setText(QStringLiteral("2"));
    Panel().SyncChk->setChecked(true);
    Simulate({"addr=1,model=C"});
    Panel().SETBt->click();
    port.RunUntilIdle();
    // The message window holds the dialog's callback at this point, so destroying the dialog is
    // the only thing that can clear it.
    ASSERT_TRUE(messages.Closed);
    dialog.reset();
    EXPECT_FALSE(messages.Closed);
    EXPECT_FALSE(port.IsOpen());
    // Destruction also closes the port and clears the line's pending answer operation, so no
    // callback into a destroyed dialog remains.
    EXPECT_FALSE(line.AnswerOperation);
}

}  // namespace
}  // namespace tx
