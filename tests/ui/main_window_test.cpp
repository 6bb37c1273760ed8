/*
 * Drives TMainForm through its handlers, menus and tool buttons with scripted parts: two scripted
 * COM ports, a prompter that records messages, a dialog runner that records each shown dialog's
 * name in Shown and runs Action on it, a manual clock, and a settings file in a scratch folder.
 * Tests cover how activation loads the settings word or brings up the first-run protocol dialog
 * without reopening it as it closes. They also cover refusals while another tool owns the port,
 * what the protocol dialog offers and saves, Timer1 closing the update message window, and how the
 * layout scales with window size.
 */
#include "app/qt/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QComboBox>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "core/app_config.h"
#include "core/message_texts.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "protocol/qt/detect_panel.h"
#include "protocol/qt/protocol_dialog.h"
#include "protocol/qt/update_message_window.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"

namespace tx {
namespace {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PortPresent is indexed by COM number: COM1 and COM3 exist, so the first-run default
        // takes COM1.
        state.PortPresent[1] = true;
        state.PortPresent[3] = true;
        form = std::make_unique<TMainForm>(MainFormParts{state, prompter, runner, clock,
                                                         std::make_unique<ScriptedComPort>(),
                                                         std::make_unique<ScriptedComPort>(), settingsPath});
    }

    // dynamic_cast on a reference throws std::bad_cast when the runner shows some other dialog,
    // which fails the test instead of touching the wrong type.
    static TProtocol& AsProtocol(QDialog& dialog) { return dynamic_cast<TProtocol&>(dialog); }
    // The operator presses the button on every protocol dialog and just closes any other tool.
    void PressOnProtocol(QPushButton* TProtocol::*button) {
        runner.Action = [button](QDialog& dialog) {
            if (auto* protocol = dynamic_cast<TProtocol*>(&dialog)) (protocol->*button)->click();
        };
    }
    template <typename T>
    T* Find(const char* name) const {
        // Searches all descendants by objectName; a miss is recorded with its name but does not
        // stop the test, and null is returned.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Declared before settingsPath, whose initialiser calls dir.File; members initialise in
    // declaration order, so moving it below would read an unbuilt path.
    test::ScratchDir dir;
    std::string settingsPath = dir.File(kSettingsFileName);
    AppState state;
    test::RecordingPrompter prompter;
    test::ScriptedDialogRunner runner;
    ManualClock clock;
    // Declared last, so it is destroyed before the state, prompter, runner and clock it was
    // handed.
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, FirstActivationWithoutAFileShowsTheDialogAndOkWritesTheWord) {
    // The runner clicks OK on the first-run dialog, which writes the settings word to the file.
    PressOnProtocol(&TProtocol::OKBt);
    form->FormActivate();
    EXPECT_EQ(runner.Shown, QStringList{QStringLiteral("Protocol")});
    // The default for the first present port: COM1, 9600 bit/s, even parity, 7 data bits, 1 stop bit, ASCII.
    EXPECT_EQ(test::ScratchDir::Read(settingsPath), "292");
    // The word in memory matches the text written; the port and parity are decoded from it.
    EXPECT_EQ(state.CommSettingsWord, 292);
    EXPECT_EQ(state.CommSettings.PortNumber, 1);
    EXPECT_EQ(state.CommSettings.ParityCode, 1);
    // Still false: the flag records that no file existed when this activation began.
    EXPECT_FALSE(state.SettingsFileFound);

    form->FormActivate();
    EXPECT_EQ(runner.Shown.size(), 1) << "the written file is found at the next activation";
    EXPECT_TRUE(state.SettingsFileFound);
}

TEST_F(MainFormTest, WithASettingsFileNoDialogAppearsAndTheSettingsComeFromIt) {
    test::ScratchDir::Write(settingsPath, "690");
    form->FormActivate();
    EXPECT_TRUE(runner.Shown.isEmpty());
    EXPECT_EQ(state.CommSettings.PortNumber, 2);
    EXPECT_EQ(state.CommSettings.BaudRate, 19200);
    EXPECT_EQ(state.CommSettings.DataBits, 8);
    EXPECT_TRUE(state.CommSettings.IsRtu);
}

TEST_F(MainFormTest, BecomingTheActiveWindowLoadsTheSettings) {
    test::ScratchDir::Write(settingsPath, "690");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QCoreApplication::processEvents();  // the activation's own handler runs queued
    EXPECT_EQ(state.CommSettings.PortNumber, 2);
    EXPECT_TRUE(state.SettingsFileFound);
}

TEST_F(MainFormTest, ACancelledFirstRunDialogReturnsAtALaterActivationNotTheOneItsClosingCauses) {
    PressOnProtocol(&TProtocol::CancelBt);
    form->FormActivate();
    EXPECT_EQ(runner.Shown.size(), 1);
    form->FormActivate();  // the main window becomes active again as the dialog closes
    EXPECT_EQ(runner.Shown.size(), 1);
    EXPECT_EQ(state.CommSettings.PortNumber, 1) << "the default is still decoded";
    // This activation is no longer the one caused by the dialog's closing, so the dialog comes
    // back.
    form->FormActivate();
    EXPECT_EQ(runner.Shown.size(), 2);
    // Cancel leaves no settings file, which is why the dialog keeps returning.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
}

// With real window activation: the dialog's close does not bring it back at once, whether or not the main
// window gets the focus back from it, and the operator's next activation does.
TEST_F(MainFormTest, AfterACancelTheFirstRunDialogReturnsAtTheNextRealActivation) {
    PressOnProtocol(&TProtocol::CancelBt);
    // A second top-level window: activating it and then the form again gives the form a fresh real
    // activation.
    QWidget elsewhere;
    elsewhere.show();
    auto activate = [](QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();  // the activation's own handler runs queued
    };
    form->show();
    activate(form.get());
    ASSERT_EQ(runner.Shown.size(), 1);
    for (int round = 2; round <= 3; ++round) {
        // Waits, within qWaitFor's default timeout, until the close guard left by the last dialog
        // has lapsed before counting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->DialogCloseGuarded(); }));
        EXPECT_EQ(runner.Shown.size(), round - 1) << "closing it did not bring it back";
        activate(&elsewhere);
        activate(form.get());
        EXPECT_EQ(runner.Shown.size(), round) << "the operator came back to the main window";
    }
}

// Without a window manager no activation comes: the first showing takes the settings itself, so the
// first-run dialog still appears, once; and the window covers the screen's free area.
TEST_F(MainFormTest, WithoutAnActivationTheFirstShowingStillBringsTheFirstRunDialogOnce) {
    PressOnProtocol(&TProtocol::CancelBt);
    // The form is shown without being activated, as with no window manager, so only ShowAtStart's
    // own settings load can bring the dialog.
    form->setAttribute(Qt::WA_ShowWithoutActivating);
    form->ShowAtStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.Shown.size() == 1; }, 3000));
    EXPECT_EQ(state.CommSettings.PortNumber, 1);
    // Gives any queued or delayed retry time to run; the count must stay at one.
    QTest::qWait(600);
    EXPECT_EQ(runner.Shown.size(), 1) << "the loop guard holds";
    const QRect screen = form->screen()->availableGeometry();
    // At least nine tenths of the free width and eight tenths of the free height, e.g. 1229 of
    // 1366 pixels.
    EXPECT_GE(form->width(), screen.width() * 9 / 10);
    EXPECT_GE(form->height(), screen.height() * 8 / 10);
}

TEST_F(MainFormTest, EachToolIsRefusedWhileAnotherHoldsTheLine) {
    // Owner is the tool set as holding the port, Start the handler tried, and Refused whether it
    // must be turned away with the port-in-use message.
    struct Case {
        int Owner;
        void (TMainForm::*Start)();
        bool Refused;
    };
    // One handler per owner goes through: MONITOR1Click for the monitor, ToolButton3Click for the
    // recorder and DEVSET1Click for the protocol; PROTOCOL1Click is refused even when the protocol
    // holds the port.
    const Case cases[] = {
        {kPortMonitor, &TMainForm::PROTOCOL1Click, true},   {kPortMonitor, &TMainForm::ToolButton3Click, true},
        {kPortMonitor, &TMainForm::DEVSET1Click, true},     {kPortMonitor, &TMainForm::MONITOR1Click, false},
        {kPortRecorder, &TMainForm::PROTOCOL1Click, true},  {kPortRecorder, &TMainForm::MONITOR1Click, true},
        {kPortRecorder, &TMainForm::DEVSET1Click, true},    {kPortRecorder, &TMainForm::ToolButton3Click, false},
        {kPortProtocol, &TMainForm::PROTOCOL1Click, true},  {kPortProtocol, &TMainForm::MONITOR1Click, true},
        {kPortProtocol, &TMainForm::ToolButton3Click, true}, {kPortProtocol, &TMainForm::DEVSET1Click, false},
    };
    for (const Case& c : cases) {
        // Cleared per case so each check sees only what its own handler did.
        prompter.Messages.clear();
        runner.Shown.clear();
        state.PortOwner = c.Owner;
        (form.get()->*c.Start)();
        if (c.Refused) {
            EXPECT_EQ(prompter.Messages, std::vector<std::string>{msg::kComPortInUse}) << "owner " << c.Owner;
            EXPECT_TRUE(runner.Shown.isEmpty()) << "owner " << c.Owner;
        } else {
            EXPECT_TRUE(prompter.Messages.empty()) << "owner " << c.Owner;
        }
        EXPECT_EQ(state.PortOwner, c.Owner) << "starting a tool never changes the owner";
    }
}

TEST_F(MainFormTest, ProtocolAndDeviceSettingSetTheModeAndDecodeTheSavedWordAfterwards) {
    test::ScratchDir::Write(settingsPath, "292");
    form->FormActivate();
    // Starts true, so a dialog that is never shown makes the first check fail.
    bool modeSeen = true;
    runner.Action = [&](QDialog& dialog) {
        modeSeen = state.DeviceMode;
        state.CommSettings.IsRtu = true;  // what a search leaves behind
        AsProtocol(dialog).CancelBt->click();
    };
    // Preset so the check inside the dialog proves that PROTOCOL1Click clears the mode before
    // showing it.
    state.DeviceMode = true;
    form->PROTOCOL1Click();
    EXPECT_FALSE(modeSeen);
    // The change made inside the dialog is undone because the saved word is decoded again once the
    // dialog closes, and that word is ASCII.
    EXPECT_FALSE(state.CommSettings.IsRtu);

    // DEVSET1Click sets the mode before the dialog and, after a cancel, leaves it set.
    form->DEVSET1Click();
    EXPECT_TRUE(modeSeen);
    EXPECT_TRUE(state.DeviceMode);
    EXPECT_FALSE(state.CommSettings.IsRtu);
}

// Each opening of the protocol dialog takes the inventory again: a port plugged in since is offered, one
// pulled out is disabled. The echo box shows the adapter's echo; OK keeps a change in txutil.ini.
TEST_F(MainFormTest, TheProtocolDialogOffersThePortsOfNowAndKeepsTheEchoChosen) {
    test::ScratchDir::Write(settingsPath, "292");
    form->FormActivate();
    // Replaces the port scan that each opening of the protocol dialog runs.
    form->SetInventoryTaker([this] {
        // Assigning {} clears every presence flag, so COM3 reads as gone.
        state.PortPresent = {};
        state.PortPresent[1] = true;
        state.PortPresent[4] = true;  // plugged in after start; COM3 was pulled out
        state.Ports[4].DevicePath = "/dev/ttyUSB1";
        state.Ports[4].SerialNumber = "A5";
    });
    bool com3 = true;
    bool com4 = false;
    runner.Action = [&](QDialog& dialog) {
        TProtocol& protocol = AsProtocol(dialog);
        // COMButtons is zero-based: index 2 is COM3 and index 3 is COM4.
        com3 = protocol.COMButtons[2]->isEnabled();
        com4 = protocol.COMButtons[3]->isEnabled();
        EXPECT_EQ(protocol.EchoBox->currentText(), QStringLiteral("Echo auto"));
        protocol.COMButtons[3]->click();
        // Picking COM4 fills the path label from state.Ports[4], serial number included.
        EXPECT_NE(protocol.PortPathLb->text().indexOf(QStringLiteral("S/N A5")), -1);
        // Index 1 is the entry that the checks below read back as EchoMode::On.
        protocol.EchoBox->setCurrentIndex(1);
        protocol.OKBt->click();
    };
    form->PROTOCOL1Click();
    EXPECT_FALSE(com3);
    EXPECT_TRUE(com4);
    EXPECT_EQ(state.CommSettings.PortNumber, 4);
    EXPECT_EQ(state.Config.Echo, EchoMode::On);
    // After OK the echo choice reaches the state, the config file beside the settings file, and
    // the port-1 link.
    EXPECT_EQ(LoadAppConfig(AppConfigPathBeside(settingsPath)).Echo, EchoMode::On);
    EXPECT_EQ(form->ComPort1Link().GetEchoMode(), EchoMode::On);
}

TEST_F(MainFormTest, DeviceProtocolChangeIsInTheProtocolMenuAndOnTheToolBar) {
    test::ScratchDir::Write(settingsPath, "292");
    form->FormActivate();
    int deviceModeDialogs = 0;
    runner.Action = [&](QDialog& dialog) {
        TProtocol& protocol = AsProtocol(dialog);
        // Counts a dialog only if it opened in device mode with the detect panel showing; the menu
        // item and ToolButton6 must each give one.
        if (state.DeviceMode && protocol.DetectPL->isVisible()) ++deviceModeDialogs;
        protocol.DetectPL->SetCloseBt->click();
    };
    Find<QAction>("DEVSET1")->trigger();
    Find<QToolButton>("ToolButton6")->click();
    EXPECT_EQ(deviceModeDialogs, 2);
    EXPECT_FALSE(state.DeviceMode) << "CLOSE clears the mode";
    QStringList protocolItems;
    for (QAction* action : Find<QMenu>("PROTOCOLMenu")->actions()) protocolItems << action->text();
    EXPECT_EQ(protocolItems, (QStringList{"PC PROTOCOL...", "DEVICE PROTOCOL CHANGE..."}));
}

TEST_F(MainFormTest, Timer1ClosesTheMessageWindowAfterItsTime) {
    // The window is given the form's Timer1; each message sets the interval and starts it.
    TDISPUPDATE dispUpdate(form->Timer1(), form.get());
    // This is the hook Timer1Timer calls to close the window.
    form->SetMessageWindowClose([&dispUpdate] { dispUpdate.close(); });
    // Timer1Timer closes the window only in device mode, as the last test shows.
    state.DeviceMode = true;
    int closed = 0;
    dispUpdate.ShowUpdateMessage(UpdateMessage::Changing, [&closed] { ++closed; });
    EXPECT_TRUE(dispUpdate.isVisible());
    EXPECT_EQ(dispUpdate.size(), QSize(640, 102)) << "its design size, wide enough for its longest line";
    EXPECT_EQ(dispUpdate.PWRLB1->text(), QStringLiteral("CHANGING THE PROTOCOL..."));
    EXPECT_EQ(dispUpdate.PWRLB2->text(), QStringLiteral("PLEASE WAIT FOR A WHILE."));
    EXPECT_FALSE(dispUpdate.Button1->isVisible());
    // Changing runs for 500 ms and Synchronised for 3000 ms.
    EXPECT_EQ(form->Timer1().interval(), 500);
    EXPECT_TRUE(form->Timer1().isActive());
    EXPECT_EQ(closed, 0);
    // Called directly, so the test does not wait out the interval; it closes the window, stops the
    // timer and makes the callback once.
    form->Timer1Timer();
    EXPECT_FALSE(dispUpdate.isVisible());
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_EQ(closed, 1);

    dispUpdate.ShowUpdateMessage(UpdateMessage::Synchronised, [&closed] { ++closed; });
    EXPECT_EQ(dispUpdate.PWRLB1->text(), QStringLiteral("COMMUNICATION AUTO SYNCHRONIZE SUCCESS"));
    EXPECT_EQ(dispUpdate.PWRLB2->text(), QStringLiteral("CONNECT EXTEND DEVICE AND RE-POWER ON TO ENABLE AUTO SYNC."));
    EXPECT_EQ(form->Timer1().interval(), 3000);
    // Drops the callback, so the close that follows makes no call.
    dispUpdate.ForgetClosed();
    form->Timer1Timer();
    EXPECT_EQ(closed, 1) << "a forgotten call is not made";
}

TEST_F(MainFormTest, ToolBarAndMenuReachTheirHandlers) {
    test::ScratchDir::Write(settingsPath, "292");
    PressOnProtocol(&TProtocol::CancelBt);
    // The button and the menu item of each pair reach the same dialog; the protocol ones are
    // cancelled, and the recorder is recorded as PRecord.
    Find<QToolButton>("ToolButton1")->click();
    Find<QAction>("PROTOCOL1")->trigger();
    Find<QToolButton>("ToolButton3")->click();
    Find<QAction>("RECODER1")->trigger();
    EXPECT_EQ(runner.Shown, (QStringList{QStringLiteral("Protocol"), QStringLiteral("Protocol"),
                                         QStringLiteral("PRecord"), QStringLiteral("PRecord")}));

    form->show();
    Find<QToolButton>("ToolButton2")->click();
    QWidget* monitor = form->findChild<QWidget*>(QStringLiteral("PMonitor"));
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    monitor->hide();
    Find<QAction>("MONITOR1")->trigger();
    EXPECT_TRUE(monitor->isVisible());
    // Opening it a second time reuses the first PMonitor rather than creating another.
    EXPECT_EQ(form->findChildren<QDialog*>(QStringLiteral("PMonitor")).size(), 1) << "created once";
    // With no monitor given, the form shows a placeholder whose label says so.
    EXPECT_NE(monitor->findChild<QLabel*>(QStringLiteral("PlaceholderText"))->text().indexOf("not part of this build"),
              -1);

    // ToolButton4 and EXIT1 each hide the form and emit Closed once.
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closed.count(), 1);
    form->show();
    Find<QAction>("EXIT1")->trigger();
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(MainFormTest, GivenToolsReplaceThePlaceholders) {
    QWidget monitor;
    // Set before any click, so MONITOR1Click shows this widget and no PMonitor placeholder is
    // made.
    form->SetMonitorWindow(&monitor);
    bool recorderMade = false;
    // Called with the form as parent when the recorder opens; the test only checks that it ran.
    form->SetRecorderFactory([&](QWidget* parent) {
        recorderMade = true;
        auto dialog = std::make_unique<QDialog>(parent);
        dialog->setObjectName(QStringLiteral("Recorder"));
        return dialog;
    });
    form->MONITOR1Click();
    form->ToolButton3Click();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_TRUE(recorderMade);
    EXPECT_EQ(form->findChildren<QDialog*>(QStringLiteral("PMonitor")).size(), 0);
}

TEST_F(MainFormTest, WindowTextsHintsAndComponents) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("TELVA TX4100/TX4300 SERIES COMMUNICATION UTILITY"));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(Find<QToolButton>("ToolButton1")->toolTip(), QStringLiteral("Set communication protocol of PC"));
    EXPECT_EQ(Find<QToolButton>("ToolButton2")->toolTip(), QStringLiteral("Monitor program"));
    EXPECT_EQ(Find<QToolButton>("ToolButton3")->toolTip(), QStringLiteral("Recorder program"));
    EXPECT_TRUE(Find<QToolButton>("ToolButton4")->toolTip().isEmpty());
    // ToolButton5 is checked by width only: 20 at design size and 40 at double scale.
    EXPECT_EQ(Find<QWidget>("ToolButton5")->width(), 20);
    // These are the design sizes at the default window; the widescreen test expects them doubled.
    EXPECT_EQ(Find<QToolButton>("ToolButton1")->size(), QSize(39, 38));
    EXPECT_EQ(Find<QToolButton>("ToolButton1")->iconSize(), QSize(32, 32));
    EXPECT_EQ(Find<QAction>("PROTOCOL1")->statusTip(), QStringLiteral("Set RS232/RS-485 communication  protocol"));

    QStringList topItems;
    for (QAction* action : form->menuBar()->actions()) topItems << action->text();
    EXPECT_EQ(topItems, (QStringList{"PROTOCOL", "PROGRAM", "EXIT"}));
    QStringList programItems;
    for (QAction* action : Find<QMenu>("PROGRAM1")->actions()) programItems << action->text();
    EXPECT_EQ(programItems, (QStringList{"MONITOR", "RECODER"}));

    // The interval stays at 1500 ms until a message sets its own.
    EXPECT_EQ(form->Timer1().interval(), 1500);
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_EQ(form->SaveDialog1().defaultSuffix(), QStringLiteral("rec"));
    EXPECT_EQ(form->OpenDialog1().defaultSuffix(), QStringLiteral("txt"));
}

TEST_F(MainFormTest, ContentsScaleWithTheWidth) {
    form->resize(1616, 1000);
    form->show();
    QLabel* image1 = Find<QLabel>("Image1");
    QLabel* image10 = Find<QLabel>("Image10");
    // 1616 is twice the 808-pixel design width, so Image1 doubles from 117x17 and Image10 sits at
    // twice its design position.
    EXPECT_EQ(image1->size(), QSize(234, 34));
    EXPECT_EQ(image10->pos(), QPoint(1256, 816));
    form->resize(1000, 700);
    EXPECT_EQ(image1->size(), QSize(144, 21));  // 117 * 1000 / 808 and 17 * 1000 / 808, truncated
}

TEST_F(MainFormTest, AWidescreenWindowScalesByWhatItsHeightAllowsToolBarIncluded) {
    form->resize(1920, 1000);  // the height allows the scale of a 1616-pixel width, not of 1920
    form->show();
    EXPECT_EQ(Find<QLabel>("Image1")->size(), QSize(234, 34));
    // The tool bar scales by the same factor: 39x38 buttons and 32-pixel icons double.
    EXPECT_EQ(Find<QToolButton>("ToolButton1")->size(), QSize(78, 76));
    EXPECT_EQ(Find<QToolButton>("ToolButton4")->iconSize(), QSize(64, 64));
    EXPECT_EQ(Find<QWidget>("ToolButton5")->width(), 40);
}

TEST_F(MainFormTest, TheLogosAndTheToolBarFitEveryCommonScreen) {
    // These are common screen sizes; at each one the last logo must end inside the central widget
    // and the tool bar must exceed its design size.
    for (const QSize screen : {QSize(1600, 1000), QSize(1920, 1080), QSize(1366, 768), QSize(1280, 1024)}) {
        form->resize(screen);
        form->show();
        QCoreApplication::processEvents();
        const QRect client = form->centralWidget()->geometry();
        const QRect last = Find<QLabel>("Image10")->geometry();
        EXPECT_LE(last.bottom(), client.height()) << screen.width() << "x" << screen.height();
        EXPECT_LE(last.right(), client.width()) << screen.width() << "x" << screen.height();
        EXPECT_GT(Find<QToolButton>("ToolButton1")->width(), 39) << "the tool bar grows with the window";
    }
}

// Outside device mode the handler neither stops the timer nor calls the close hook.
TEST_F(MainFormTest, Timer1ClosesTheMessageWindowOnlyInDeviceMode) {
    int closes = 0;
    form->SetMessageWindowClose([&] { ++closes; });
    form->Timer1().start();
    state.DeviceMode = false;
    form->Timer1Timer();
    EXPECT_TRUE(form->Timer1().isActive());
    EXPECT_EQ(closes, 0);
    state.DeviceMode = true;
    form->Timer1Timer();
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace tx
