// Every window and dialog of the utility, opened on the screen this run was given, in the states that show
// the most text: none may show a text cut, and none may leave the screen's free area.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/ramp_wiring.h"
#include "app/qt/recorder_wiring.h"
#include "app/qt/traffic_log_window.h"
#include "core/app_state.h"
#include "core/file_chooser.h"
#include "core/message_texts.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/qt/qt_com_port.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/key_password_dialog.h"
#include "parameters/qt/parameter_panel.h"
#include "parameters/write_rules.h"
#include "ui/message_box_prompter.h"
#include "ui/radio_group.h"
#include "protocol/qt/detect_panel.h"
#include "protocol/qt/protocol_dialog.h"
#include "protocol/protocol_line.h"
#include "protocol/protocol_link.h"
#include "protocol/search_plan.h"
#include "protocol/qt/update_message_window.h"
#include "ramp/qt/ramp_soak_window.h"
#include "recorder/recorder_data.h"
#include "screens/text_fit.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"

namespace tx {
namespace {

// Upper limit for each QTest::qWaitFor on the simulated controller. qWaitFor returns as soon as
// its condition holds, so passing runs do not wait this long.
constexpr int kWaitMs = 20000;

// The screen's free area: the primary screen less whatever the platform reserves for itself.
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Everything that is wrong with the window as it is shown now; `state` names what it shows.
void ExpectReadable(const QWidget& window, const char* state) {
    QTest::qWait(20);  // let shown windows settle their layouts
    const QStringList cut = test::CutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << state << ", cut:\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
    // Both checks run even when the first fails, so one call reports cut texts and placement
    // together.
    const QString off = test::OffScreen(window, Area());
    EXPECT_TRUE(off.isEmpty()) << state << ": " << off.toStdString();
}

// A word-wrapped text of `label` shown whole in its room, and nothing else of its window over that room.
void ExpectOnItsOwn(const QLabel& label, const std::string& word) {
    EXPECT_TRUE(label.isVisible()) << word;
    // heightForWidth gives the height the wrapped text needs at the label's current width. A need
    // taller than the label means its last lines are clipped.
    EXPECT_LE(label.heightForWidth(label.width()), label.height()) << "cut: " << word;
    // Places are compared in global coordinates, because the other widgets may have other parents.
    const QRect room(label.mapToGlobal(QPoint(0, 0)), label.size());
    for (const QWidget* other : label.window()->findChildren<QWidget*>()) {
        // A hidden widget cannot cover the label. Ancestors contain it and descendants lie within
        // it, so neither counts as lying under it.
        if (!other->isVisible() || other == &label || other->isAncestorOf(&label) || label.isAncestorOf(other)) continue;
        // Child windows such as dialogs float on their own and are no part of this layout.
        if (other->isWindow()) continue;
        const QRect place(other->mapToGlobal(QPoint(0, 0)), other->size());
        EXPECT_FALSE(place.intersects(room)) << other->objectName().toStdString() << " lies under \"" << word << "\"";
    }
}

// Every reason a request to a controller can end with, as the engine gives it.
std::vector<std::string> EndReasons() {
    // The fixed reasons come first. Then comes one refusal per code, built from the refusal
    // prefix, ExceptionText of the code and a closing parenthesis.
    std::vector<std::string> reasons = {msg::kEndSelection,    msg::kEndAddress,     msg::kEndSwitchedOff,
                                        msg::kEndNoAnswer,     msg::kEndMonitorClosed, msg::kEndPortLost,
                                        msg::kEndWithdrawn,    msg::kEndWriteCompareFail};
    for (int code : {1, 2, 3, 4, 11, 12, 13, 14, 99}) reasons.push_back(msg::kEndRefusedPrefix + std::string(ExceptionText(code)) + ")");
    return reasons;
}

// The collaborators every window in these tests is built from. Each test gets a new fixture, so
// the state, the scratch directory and the prompters do not carry over from one test to the next.
class WindowFitTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    AppState state;
    test::RecordingPrompter prompter;
    test::ScriptedDialogRunner runner;
    NoFileChooser files;
};

TEST_F(WindowFitTest, MainWindowAndItsMessageWindow) {
    ManualClock clock;
    // Both ports are scripted, so the main window opens without a real device. Its settings file
    // lies in the scratch directory.
    TMainForm form(MainFormParts{state, prompter, runner, clock, std::make_unique<ScriptedComPort>(),
                                 std::make_unique<ScriptedComPort>(), dir.File("SETTX.$$$")});
    form.showMaximized();  // as the utility opens it
    ExpectReadable(form, "main window");

    // The timer is declared before the message window, so it is destroyed after the window that
    // was given it.
    QTimer timer1;
    TDISPUPDATE message(timer1, &form);
    // Synchronised is shown with an empty callback, so nothing happens when the message ends.
    message.ShowUpdateMessage(UpdateMessage::Synchronised, [] {});
    ExpectReadable(message, "message window");
    message.hide();
}

TEST_F(WindowFitTest, ProtocolDialogWithItsSearchPanelAndDeviceChange) {
    // Port 1 is marked present and given a path and description, so the dialog has a port to list.
    state.PortPresent[1] = true;
    state.Ports[1].DevicePath = "/dev/pts/0";
    state.Ports[1].Description = "simulated bus of the demo";
    ScriptedComPort port;
    ManualClock clock;
    SerialLink link{port, clock, ProtocolLinkPolicy(), &state.PortOwner};
    ProtocolLine line{link};
    {
        TProtocol dialog(ProtocolContext{state, prompter, line, dir.File("SETTX.$$$")});
        dialog.show();
        ExpectReadable(dialog, "protocol dialog");

        // After the click, the search panel's texts are set to generated values, so they are
        // checked at the widths they really reach.
        dialog.AutoDetectBt->click();
        dialog.AutoDetectLb->setText(QString::fromStdString(FirstComboLabel(1, 0)));
        dialog.TimeStamp->setText(QString::fromStdString(EstimateText(4000, 1)));
        dialog.DetectBar->show();
        QTableWidget* table = dialog.DetectPL->ResultTable;
        // Only row 1 is filled, with a found address and a protocol text.
        table->setItem(1, 1, new QTableWidgetItem(QString::fromStdString(FoundAddressText(0xF7))));
        table->setItem(1, 2, new QTableWidgetItem(QString::fromStdString(FoundProtocolText(FirstComboLabel(1, 0)))));
        ExpectReadable(dialog, "search panel");
        // Each status prefix gets "99 items" added, a count with two digits.
        for (const char* status : {msg::kPressStartToDetect, msg::kSearchCompletedPrefix}) {
            dialog.AutoDetectLb->setText(QString::fromLatin1(status) + QStringLiteral("99 items"));
            ExpectReadable(dialog, status);
        }
        // A click on a row leaves the numbers in view.
        table->setCurrentCell(1, 2);
        table->scrollTo(table->model()->index(1, 2));
        // A value of zero means column 2 came into view without any sideways scrolling.
        EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
        dialog.CancelBt->click();
    }
    // Device mode gives the dialog's device-protocol-change state.
    state.DeviceMode = true;
    TProtocol device(ProtocolContext{state, prompter, line, dir.File("SETTX.$$$")});
    device.show();
    device.AutoDetectLb->setText(QString::fromLatin1(msg::kDeviceProtocolChanging));
    ExpectReadable(device, "device protocol change");
    state.DeviceMode = false;
}

// The monitor, its parameter panel, password dialog and ramp/soak editor on a controller of each model.
class ControllerWindowsTest : public WindowFitTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A PtyServer simulates one controller at address 1 of the given model with RTU framing. Its
    // slave path becomes port 1.
    void SetUp() override {
        sim::DeviceSpec spec;
        std::string error;
        const std::string description = std::string("addr=1,model=") + GetParam() + ",framing=rtu";
        ASSERT_TRUE(sim::ParseDeviceSpec(description, spec, error)) << error;
        server = std::make_unique<sim::PtyServer>(std::vector<sim::DeviceSpec>{spec}, state.Config.UnlockCode);
        ASSERT_TRUE(server->Start(error)) << error;
        state.Ports[1].DevicePath = server->SlavePath();
        state.PortPresent[1] = true;
        state.CommSettings = CommSettings{1, 9600, 8, 0, 1, true};
        // The monitor's QtComPort resolves a port number through state.Ports. Any number outside 0
        // to kPortCount - 1 gives an empty path.
        auto port = std::make_unique<QtComPort>([this](int n) {
            return n >= 0 && n < kPortCount ? state.Ports[static_cast<std::size_t>(n)].DevicePath : "";
        });
        monitor = std::make_unique<TPMonitor>(
            MonitorWindowParts{state, prompter, clock, std::move(port), 0, ParameterPanel::Factory(), &files});
        // The editor is built on the monitor's engine and installed before the monitor is shown.
        editor = std::make_unique<TRampSoak>(&monitor->Engine(), prompter, files);
        InstallRampSoakEditor(*monitor, *editor);
        monitor->show();
        // Slot 0 is set to address 1 and started, so each test begins with polling under way.
        monitor->findChild<QSpinBox*>(QStringLiteral("ComAddr0"))->setValue(1);
        monitor->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    }
    void TearDown() override {
        // The editor goes first because it holds a pointer to the monitor's engine. The server
        // stops last, after the monitor that uses its port is gone.
        editor.reset();
        if (monitor) monitor->close();
        monitor.reset();
        if (server) server->Stop();
    }
    // A dynamic_cast to a reference throws std::bad_cast when the panel is of another type, which
    // fails the test.
    ParameterPanel& Panel() { return dynamic_cast<ParameterPanel&>(monitor->ParaPL()); }

    // A real clock, where the other tests use ManualClock, because the monitor exchanges frames
    // with a live simulated server.
    SystemClock clock;
    std::unique_ptr<sim::PtyServer> server;
    std::unique_ptr<TPMonitor> monitor;
    std::unique_ptr<TRampSoak> editor;
};

TEST_P(ControllerWindowsTest, MonitorParameterPanelAndPasswordDialog) {
    // The check waits until the widget is visible and the engine also reports the panel as shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && monitor->Engine().State().ParameterPanelShown; },
                                kWaitMs));
    ExpectReadable(*monitor, "monitor with its parameter panel");

    // Every outcome word at its longest on the panel's status line, beside nothing: an entry's, a key's, a
    // transfer's end.
    QLabel* status = Panel().StatusLine();
    std::vector<std::string> words = {kEntryNotANumber, kEntryOutOfRange};
    for (const std::string& reason : EndReasons()) words.push_back(reason);
    for (const std::string& word : words) {
        // The status label's resulting text is checked rather than the bare word, so anything the
        // panel adds to the word is measured too.
        Panel().ShowEntryNote(Control::ALM1Mode, word);
        ExpectOnItsOwn(*status, status->text().toStdString());
    }
    // The key words are built for level 3, and each end reason also gets the key-not-changed
    // prefix.
    std::vector<std::string> keyWords = {msg::kKeyNotSent,
                                         msg::kKeyWrongPrefix + std::string("3") + msg::kKeyWrongSuffix,
                                         msg::kKeyChangedPrefix + std::string("3") + msg::kKeyChangedSuffix};
    for (const std::string& reason : EndReasons()) keyWords.push_back(msg::kKeyNotChangedPrefix + reason);
    for (const std::string& word : keyWords) {
        Panel().ShowKeyNote(3, word);
        ExpectOnItsOwn(*status, status->text().toStdString());
    }
    for (const std::string& reason : EndReasons()) {
        // Two transfer endings for each reason, built with their longest counts: 99 of 99 for a
        // write and 255 of 256 for an upload.
        for (const std::string& end :
             {msg::kWriteStoppedPrefix + std::string("99 of 99: ") + reason + msg::kHoldsPrefix +
                  msg::kEveryControllerHolds + msg::kHoldsItemsPrefix + "98" + msg::kHoldsItemsSuffix,
              msg::kUploadStoppedPrefix + std::string("255 of 256: ") + reason + msg::kUploadStoppedKept}) {
            Panel().ShowProgressLine(ProgressLine{false, {}, 0, end});
            ExpectOnItsOwn(*status, end);
        }
    }
    // A slot that waits for a transfer says so in the place of its gauges, over none of them.
    monitor->ShowSlotPaused(0, "paused: ramp/soak write of DEVICE 4");
    ExpectOnItsOwn(*monitor->findChild<QLabel*>(QStringLiteral("DropNotice0")), "paused: ramp/soak write of DEVICE 4");
    monitor->ShowSlotPaused(0, {});

    // The security group's key captions under its title and border, its level texts in the group's size.
    if (QGroupBox* security = Panel().SecurityGroup(); security->isVisible()) {
        QStyleOptionGroupBox option;
        option.initFrom(security);
        option.text = security->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // This is the same title rectangle that CheckGroupBox measures from.
        const QRect title = security->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, security);
        for (int level = 1; level <= 3; ++level) {
            const auto* caption = security->findChild<QLabel*>(QStringLiteral("PassLb%1").arg(level));
            // Each caption must start at or below the bottom edge of the title.
            EXPECT_GE(caption->y(), title.bottom()) << "Level " << level << " Key crosses the group's border";
        }
        for (int i = 0; i < Panel().SLevel()->Count(); ++i) {
            // QFontInfo resolves the font actually used, so a size set in points and one set in
            // pixels compare alike.
            EXPECT_EQ(QFontInfo(Panel().SLevel()->Button(i)->font()).pixelSize(), QFontInfo(security->font()).pixelSize())
                << Panel().SLevel()->Button(i)->text().toStdString();
        }
    }
    monitor->MenuItem(MonitorMenu::PvRecord)->trigger();
    ExpectReadable(*monitor, "monitor with its PV trend");
    monitor->MenuItem(MonitorMenu::Setting)->trigger();
    // The diagnostics strip and the error line over the front panel.
    QTest::mouseDClick(Panel().FirmwareVersionPanel(), Qt::LeftButton);
    auto* code = monitor->findChild<QLineEdit*>(QStringLiteral("PassEdit"));
    code->setText(QStringLiteral("probe in"));
    QTest::keyClick(code, Qt::Key_Return);
    ExpectReadable(*monitor, "monitor with its diagnostics strip");
    // The monitor is checked at its normal size and then maximized again before the password
    // dialog opens over it.
    monitor->showNormal();
    ExpectReadable(*monitor, "monitor at its opening size");
    monitor->showMaximized();
    TKeyPassword* password = Panel().KeyPassword();
    password->Open(monitor.get());
    ExpectReadable(*password, "password dialog");
    password->hide();
}

TEST_P(ControllerWindowsTest, RampSoakEditorReadEditedAndWriting) {
    // Model A is skipped, so the remaining steps run only for models B and C.
    if (std::string(GetParam()) == "A") GTEST_SKIP() << "model A keeps no ramp/soak program";
    QAction* item = monitor->MenuItem(MonitorMenu::RampSoakProgram);
    // The ramp/soak menu item is not enabled at once after polling starts, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEnabled(); }, kWaitMs));
    item->trigger();
    ExpectReadable(*editor, "ramp/soak editor as opened");
    const auto button = [this](const char* name) { return editor->findChild<QPushButton*>(QString::fromLatin1(name)); };
    // A read is started, and the Write button becoming enabled is taken as the sign that the read
    // has finished.
    button("ReadSBt")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("WrBt")->isEnabled(); }, kWaitMs));
    // Every link cell shows "Prog End", the widest link text.
    button("EditPBt")->click();
    ExpectReadable(*editor, "ramp/soak editor after a read");
    button("WrBt")->click();
    ExpectReadable(*editor, "ramp/soak editor writing");
    // The transfer's line and bar lie clear of the curve.
    const QWidget* curve = editor->findChild<QWidget*>(QStringLiteral("ProgCurve"));
    // The geometries are compared in the editor's own coordinates, so each named widget is assumed
    // to share the curve's parent.
    for (const char* name : {"UpLoadLabelP", "UpLoadBarP", "OutcomeLb"}) {
        const QWidget* widget = editor->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_FALSE(widget->geometry().intersects(curve->geometry())) << name;
    }
    // The test waits for Read to be enabled again, so it does not end while the write is still
    // running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("ReadSBt")->isEnabled(); }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Models, ControllerWindowsTest, ::testing::Values("A", "B", "C"));

TEST_F(WindowFitTest, RecorderAndTrafficLog) {
    ManualClock clock;
    TMainForm form(MainFormParts{state, prompter, runner, clock, std::make_unique<ScriptedComPort>(),
                                 std::make_unique<ScriptedComPort>(), dir.File("SETTX.$$$")});
    RecorderData data;
    InstallRecorder(form, state, data, prompter, clock);
    form.showMaximized();
    bool ran = false;
    // The recorder dialog goes through the scripted runner, whose Action runs the check while the
    // dialog is up. ran shows that the menu action reached it.
    runner.Action = [&ran](QDialog& dialog) {
        ran = true;
        ExpectReadable(dialog, "recorder");
    };
    form.findChild<QAction*>(QStringLiteral("RECODER1"))->trigger();
    EXPECT_TRUE(ran);

    TrafficLog log;
    // The sink callback is empty, so the traffic log window is checked without feeding any
    // traffic.
    TrafficLogWindow traffic(log, [](TrafficSink*) {}, files, prompter);
    traffic.Open();
    ExpectReadable(traffic, "traffic log");
}

// A short message under a long title: the box is as wide as its whole title in the title bar.
TEST_F(WindowFitTest, MessageBoxesShowTheirWholeTitle) {
    // Every caption is far wider than "OK.", so the title sets the width the box needs. CutTexts
    // compares it with the box's width through CheckTitle.
    for (const char* caption : {"Telva TX4300/TX4100 communication utility", msg::kTransferRunningCaption,
                                msg::kUploadStoppedCaption, "File Error"}) {
        // The box is built without a parent and freed by the unique_ptr at the end of each pass.
        std::unique_ptr<QMessageBox> box(MakeMessageBox(QMessageBox::NoIcon, "OK.", caption, QMessageBox::Ok, nullptr));
        box->show();
        ExpectReadable(*box, caption);
    }
}

}  // namespace
}  // namespace tx
