// The password dialog, and the security group, hidden box and calibration controls of the parameter panel
// against simulated controllers on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/message_texts.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/key_list_widget.h"
#include "parameters/qt/key_password_dialog.h"
#include "parameters/qt/parameter_panel.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "support/recording_prompter.h"
#include "ui/radio_group.h"

namespace tx {
namespace {

using C = Control;

// Start stores the pseudo-terminal path in app_.Ports at this index and names the same number in
// CommSettings, so the port's path lookup returns that path.
constexpr int kComNumber = 1;
// Upper bound for every qWaitFor in this file; a condition that comes true returns at once, so
// only a failing test waits this long.
constexpr int kWaitMs = 8000;

// --- the dialog on its own ---------------------------------------------------------------------------

class PasswordDialogTest : public ::testing::Test {
protected:
    // The owner is shown at a fixed size and place before the dialog opens, so the centring check
    // has real frame geometry on both sides.
    void SetUp() override {
        owner.resize(600, 400);
        owner.move(100, 80);
        owner.show();
        // The dialog is parented to owner, so owner deletes it when the fixture is destroyed; the
        // raw pointer needs no delete of its own.
        dialog = new TKeyPassword(&owner);
        // Each close, by Enter, OK, Cancel or Escape, appends the delivered text here, so the
        // tests count closes by the vector's size and read each result by index.
        dialog->SetClosedHandler([this](const std::string& text) { closed.push_back(text); });
        dialog->Open(&owner);
    }
    void Type(const QString& text) { QTest::keyClicks(dialog->PassEdit1(), text); }

    QWidget owner;
    TKeyPassword* dialog = nullptr;
    std::vector<std::string> closed;
};

TEST_F(PasswordDialogTest, LooksAsSpecifiedAndShowsOnlyStars) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Password Dialog"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->isModal());
    // Centred, give or take the window frame, which is known only once shown.
    EXPECT_LE((dialog->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 8);
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Enter 4 digits of password ")));
    EXPECT_TRUE(labels.contains(QStringLiteral("with 0~9, A~F")));
    EXPECT_EQ(dialog->PassBt()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->CancelBt()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(dialog->PassEdit1()->hasFocus() || QApplication::focusWidget() == nullptr);

    // After two characters the OK button stays disabled; it enables only once four are present, as
    // the next step shows.
    Type(QStringLiteral("a1"));
    EXPECT_EQ(dialog->PassEdit1()->text(), QStringLiteral("A1")) << "lower case taken as upper case";
    EXPECT_EQ(dialog->PassEdit1()->displayText(), QStringLiteral("**"));
    EXPECT_FALSE(dialog->PassBt()->isEnabled());
    Type(QStringLiteral("b2"));
    EXPECT_TRUE(dialog->PassBt()->isEnabled());
    EXPECT_EQ(dialog->PassEdit1()->displayText(), QStringLiteral("****"));
    // A fifth character is dropped, not swapped in, so the text stays A1B2.
    Type(QStringLiteral("9"));
    EXPECT_EQ(dialog->PassEdit1()->text(), QStringLiteral("A1B2")) << "at most four";
}

TEST_F(PasswordDialogTest, ACharacterOutsideHexadecimalEmptiesTheBox) {
    // "12C" is valid hexadecimal, so the box holds three characters before the "g" arrives.
    Type(QStringLiteral("12C"));
    // The invalid character empties the whole box rather than being dropped alone, which also
    // disables OK again.
    Type(QStringLiteral("g"));
    EXPECT_EQ(dialog->PassEdit1()->text(), QString());
    EXPECT_FALSE(dialog->PassBt()->isEnabled());
    dialog->PassEdit1()->setText(QStringLiteral("1 2"));  // pasted
    EXPECT_EQ(dialog->PassEdit1()->text(), QString());
}

TEST_F(PasswordDialogTest, EnterOkAndCancelCloseIt) {
    Type(QStringLiteral("123"));
    QTest::keyClick(dialog->PassEdit1(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], "123") << "Enter closes with any entry; three digits are refused later";
    // If the box kept "123", typing "beef" after the next Open would be cut by the four-character
    // limit to "123B", and closed[1] would not be "BEEF".
    EXPECT_TRUE(dialog->PassEdit1()->text().isEmpty()) << "the box keeps no key";

    dialog->Open(&owner);
    Type(QStringLiteral("beef"));
    QTest::mouseClick(dialog->PassBt(), Qt::LeftButton);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[1], "BEEF");

    // Cancel and Escape below both deliver an empty string even though a full four-digit entry was
    // typed.
    dialog->Open(&owner);
    Type(QStringLiteral("1234"));
    QTest::mouseClick(dialog->CancelBt(), Qt::LeftButton);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[2], "");

    dialog->Open(&owner);
    Type(QStringLiteral("1234"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed[3], "") << "Escape is Cancel";
}

// --- the panel against simulated controllers -----------------------------------------------------------

class SecurityPanelTest : public ::testing::Test {
protected:
    // The window, which owns the port moved in at Start, is closed and destroyed before the server
    // stops its pseudo-terminal.
    void TearDown() override {
        if (window_) window_->close();
        window_.reset();
        if (server_) server_->Stop();
    }

    // Controllers (RTU, 9600 bit/s) of the given device texts.
    void Start(const std::vector<std::string>& devices) {
        std::vector<sim::DeviceSpec> specs;
        for (const std::string& text : devices) {
            sim::DeviceSpec spec;
            std::string error;
            ASSERT_TRUE(sim::ParseDeviceSpec("framing=rtu," + text, spec, error)) << error;
            specs.push_back(spec);
        }
        // EnterCode compares against this code exactly, so "Svc9" opens service mode and "svc9"
        // does not.
        app_.Config.ServiceAccessCode = "Svc9";
        server_ = std::make_unique<sim::PtyServer>(specs, app_.Config.UnlockCode);
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        app_.Ports[kComNumber].DevicePath = server_->SlavePath();
        app_.PortPresent[kComNumber] = true;
        app_.CommSettings = CommSettings{kComNumber, 9600, 8, 0, 1, true};
        // An index outside 0 to kPortCount-1 gets an empty path instead of an out-of-range read of
        // app_.Ports.
        auto port = std::make_unique<QtComPort>([this](int n) {
            return n >= 0 && n < kPortCount ? app_.Ports[static_cast<std::size_t>(n)].DevicePath : "";
        });
        window_ = std::make_unique<TPMonitor>(
            MonitorWindowParts{app_, prompter_, clock_, std::move(port), 808, ParameterPanel::Factory()});
        window_->show();
        // Each transaction report is kept so a test can look back over every step the engine ran,
        // as the model A test does for step 21.
        window_->Engine().SetTransactionObserver([this](const TransactionReport& r) { reports_.push_back(r); });
    }

    // Switches `slot` on at the address slot + 1.
    void Connect(int slot) {
        // Slot 0 gets address 1, slot 1 address 2, matching the addr= values that the tests pass
        // to Start.
        window_->findChild<QSpinBox*>(QStringLiteral("ComAddr%1").arg(slot))->setValue(slot + 1);
        window_->findChild<QPushButton*>(QStringLiteral("RunBt%1").arg(slot))->click();
    }
    // The reference form of dynamic_cast throws std::bad_cast if ParaPL is not a ParameterPanel,
    // so a wrong panel type fails the test.
    ParameterPanel& Panel() { return dynamic_cast<ParameterPanel&>(window_->ParaPL()); }
    QWidget* Control(C control) { return Panel().ControlWidget(control); }
    // isVisibleTo asks whether the widget would show with the panel shown, so the answer does not
    // depend on whether the panel itself is on screen.
    bool ShownInPanel(QWidget* widget) { return widget->isVisibleTo(&Panel()); }
    MonitorState& State() { return window_->Engine().State(); }
    sim::SimBus& Bus() { return server_->Bus(); }

    // Both the widget and the engine's flag must agree before the panel counts as shown.
    bool PanelShown() {
        return QTest::qWaitFor([this] { return Panel().isVisible() && State().ParameterPanelShown; }, kWaitMs);
    }
    // A double-click on the firmware version panel opens the code box found by the name PassEdit;
    // Enter submits whatever text was set.
    void EnterCode(const QString& code) {
        QTest::mouseDClick(Panel().FirmwareVersionPanel(), Qt::LeftButton);
        auto* box = window_->findChild<QLineEdit*>(QStringLiteral("PassEdit"));
        box->setText(code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The RTD offset control serves as the marker for the whole calibration group.
    bool CalibrationShown() {
        return QTest::qWaitFor([this] { return ShownInPanel(Control(C::RTDOfs)); }, kWaitMs);
    }
    // Chooses `index` in the key list of `level`, as the operator does: open, pick, close.
    void ChooseKey(int level, int index) {
        KeyListWidget* list = Panel().KeyList(level);
        list->showPopup();
        list->setCurrentIndex(index);
        list->hidePopup();
        QCoreApplication::processEvents();
    }

    AppState app_;
    test::RecordingPrompter prompter_;
    SystemClock clock_;
    std::unique_ptr<sim::PtyServer> server_;
    std::unique_ptr<TPMonitor> window_;
    std::vector<TransactionReport> reports_;
};

TEST_F(SecurityPanelTest, ModelCServiceCodeShowsTheCalibrationAndTheCommands) {
    Start({"addr=1,model=C"});
    ASSERT_TRUE(Bus().Poke(0, 0x4733, 123));  // RTD gain (protected: only the simulator may set it)
    Connect(0);
    ASSERT_TRUE(PanelShown());
    EXPECT_TRUE(ShownInPanel(Panel().SecurityGroup()));
    EXPECT_FALSE(ShownInPanel(Control(C::RTDOfs)));
    EXPECT_TRUE(ShownInPanel(Control(C::PVTune)));

    EnterCode(QStringLiteral("svc9"));  // compared exactly
    EXPECT_FALSE(State().ServiceMode);
    EnterCode(QStringLiteral("Svc9"));
    EXPECT_TRUE(State().ServiceMode);
    EXPECT_FALSE(ShownInPanel(Panel().SecurityGroup()));
    ASSERT_TRUE(CalibrationShown());
    for (C control : {C::OutputType1, C::OutputType2, C::RTDGain, C::TCOfs, C::TCGain, C::ColdJ, C::mVOfs, C::mVGain}) {
        EXPECT_TRUE(ShownInPanel(Control(control))) << InfoOf(control).Name;
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(C::RTDGain))->text(), QStringLiteral("123"));
    EXPECT_TRUE(ShownInPanel(Panel().ClearBt(1)));
    EXPECT_EQ(Panel().ClearBt(2)->text(), QStringLiteral("Clear PV Adjust Value "));

    // An RTD offset entry goes out after the unlock write and comes back from the device.
    auto* rtd = qobject_cast<QLineEdit*>(Control(C::RTDOfs));
    rtd->setText(QStringLiteral("-1.5"));
    QTest::keyClick(rtd, Qt::Key_Return);
    // -1.5 is sent in tenths as -15, which as a 16-bit two's complement word is 0xFFF1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bus().Peek(0, 0x4732) == 0xFFF1; }, kWaitMs));

    // Clear PV adjust: asked first, then the offsets go back to 0 and the panel reads them again.
    Panel().ClearBt(2)->click();
    // The question is recorded before anything is written, so the offsets below are cleared only
    // after it.
    EXPECT_EQ(prompter_.Questions.back(), msg::kClearFactoryQuestion);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Bus().Peek(0, 0x4732) == 0 && rtd->text() == QStringLiteral("0.0"); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter_.Messages.empty(); }, kWaitMs));
    EXPECT_EQ(prompter_.Messages.back(), msg::kCommandDone);

    // Any other text ends the service mode and hides the calibration at once.
    EnterCode(QStringLiteral("x"));
    EXPECT_FALSE(State().ServiceMode);
    EXPECT_FALSE(ShownInPanel(Control(C::RTDOfs)));
    EXPECT_FALSE(ShownInPanel(Panel().ClearBt(1)));
    EXPECT_TRUE(ShownInPanel(Panel().SecurityGroup()));
}

// Model A shows no security group at all, and among the model B/C calibration controls only
// OutputType1 appears.
TEST_F(SecurityPanelTest, ModelAKeepsTheModelBcControlsHiddenAndReadsNoStep21) {
    Start({"addr=1,model=A"});
    Connect(0);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(ShownInPanel(Panel().SecurityGroup()));
    EnterCode(QStringLiteral("Svc9"));
    ASSERT_TRUE(CalibrationShown());
    EXPECT_TRUE(ShownInPanel(Control(C::OutputType1)));
    for (C control : {C::OutputType2, C::mVOfs, C::mVGain}) EXPECT_FALSE(ShownInPanel(Control(control)));
    EXPECT_TRUE(ShownInPanel(Panel().ClearBt(1)));
    for (const TransactionReport& report : reports_) EXPECT_NE(report.Step, 21);
}

TEST_F(SecurityPanelTest, AClickOnALevelAsksTheDeviceForIt) {
    Start({"addr=1,model=C,keys=1,level=8"});
    Connect(0);
    ASSERT_TRUE(PanelShown());
    // SLevel is enabled only after the device's level has been read, so clicking earlier would
    // test nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().SLevel()->isEnabled(); }, kWaitMs));
    EXPECT_EQ(Panel().SLevel()->ItemIndex(), 0);
    QTest::mouseClick(Panel().SLevel()->Button(3), Qt::LeftButton);  // All Lock
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bus().Peek(0, 0x4751) == ((1 << 3) | 1); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel().SLevel()->ItemIndex() == 3; }, kWaitMs));
}

TEST_F(SecurityPanelTest, ARightKeyChangesTheDeviceAndThePanelShowsIt) {
    Start({"addr=1,model=C,keys=2,level=8,key2=ABCD", "addr=2,model=C,keys=2,key2=ABCD"});
    Connect(0);
    ASSERT_TRUE(PanelShown());
    // Index 1 is what the panel shows for a device with key2 set; the right key later brings it to
    // 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().KeyList(2)->currentIndex() == 1; }, kWaitMs));
    EXPECT_TRUE(Panel().SLevel()->isEnabled());
    EXPECT_EQ(Panel().SLevel()->ItemIndex(), 0);

    // The list's own state opens no dialog.
    ChooseKey(2, 1);
    EXPECT_FALSE(Panel().KeyPassword()->isVisible());

    // A wrong key: sent, the group shows the device's state again, and a note beside the list says why.
    ChooseKey(2, 0);
    ASSERT_TRUE(Panel().KeyPassword()->isVisible());
    QTest::keyClicks(Panel().KeyPassword()->PassEdit1(), QStringLiteral("abce"));
    QTest::keyClick(Panel().KeyPassword()->PassEdit1(), Qt::Key_Return);
    EXPECT_FALSE(Panel().KeyPassword()->isVisible());
    // Both flags clear means the key write has finished, so the list index checked next is the
    // device's answer, not the operator's choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !State().LevelKeyWrite && !State().WritePending; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().KeyList(2)->currentIndex() == 1; }, kWaitMs));
    // Unchanged from the device text level=8,keys=2: (8 << 3) | 2 = 66.
    EXPECT_EQ(Bus().Peek(0, 0x4751), (8 << 3) | 2);
    // The note must be visible, carry exactly the given text and lie outside the security group's
    // rectangle.
    const auto noteOnStatusLine = [&](const char* text) {
        return QTest::qWaitFor(
            [&] {
                const QLabel* note = Panel().StatusLine();
                return note->isVisible() && note->text() == QLatin1String(text) &&
                       !note->geometry().intersects(Panel().SecurityGroup()->geometry());
            },
            kWaitMs);
    };
    EXPECT_TRUE(noteOnStatusLine("Wrong key: the controller kept Level 2 Key as it was"));

    // The right one: the device switches the key off, is identified again, and the group follows.
    ChooseKey(2, 0);
    QTest::keyClicks(Panel().KeyPassword()->PassEdit1(), QStringLiteral("ABCD"));
    QTest::mouseClick(Panel().KeyPassword()->PassBt(), Qt::LeftButton);
    // The low part drops from 2 to 0 while the shifted level stays 8.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bus().Peek(0, 0x4751) == (8 << 3); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !State().LevelKeyWrite && !Panel().SLevel()->isEnabled() && Panel().KeyList(2)->currentIndex() == 0;
        },
        kWaitMs));
    EXPECT_TRUE(noteOnStatusLine("Done: the controller changed Level 2 Key"));

    // A dialog open across a change of selection closes and sends the key to nobody.
    Connect(1);
    // Waits until slot 1 is identified as model C, so its key list is filled before a key is
    // chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SlotAt(State(), 1).Model == kModelC; }, kWaitMs));
    ChooseKey(2, 1);
    ASSERT_TRUE(Panel().KeyPassword()->isVisible());
    QTest::keyClicks(Panel().KeyPassword()->PassEdit1(), QStringLiteral("ABCD"));
    // Selecting slot 1 while the dialog holds "ABCD" must close it with no write pending, so the
    // key reaches neither device.
    window_->Adr0LbClick(1);
    EXPECT_FALSE(Panel().KeyPassword()->isVisible());
    EXPECT_FALSE(State().WritePending);
    EXPECT_FALSE(State().LevelKeyWrite);
    // The 300 ms wait gives any stray write time to arrive before both registers are read back.
    QTest::qWait(300);
    EXPECT_EQ(Bus().Peek(1, 0x4751), (8 << 3) | 2);
    EXPECT_EQ(Bus().Peek(0, 0x4751), 8 << 3);
}

}  // namespace
}  // namespace tx
