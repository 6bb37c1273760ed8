// The monitor window's PARAMETERS and FILE menus against a simulated controller on a pseudo-terminal:
// the menu entries' enabled states, the progress line, and the message boxes of an upload, a save and a
// write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/qt/dialog_file_chooser.h"
#include "core/app_state.h"
#include "core/message_texts.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/parameter_panel.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/message_box_prompter.h"

namespace tx {
namespace {

constexpr int kComNumber = 1;
constexpr int kWaitMs = 15000;

// A file chooser that shows no dialog: both open and save return Path as it stands, so a test sets
// Path before it triggers SAVE AS, and while Path is unset both return an empty optional.
class SavePicker : public FileChooser {
public:
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return Path; }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return Path; }
    std::optional<std::string> Path;
};

// SetUp runs one simulator holding every device text of devices_, points COM1 at its
// pseudo-terminal and opens an 808-pixel monitor window. Subclasses change devices_ or
// windowPrompter_ first and then call this SetUp.
class ParameterTransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<sim::DeviceSpec> specs;
        std::string error;
        // Each device text is parsed on its own. A text that fails to parse ends SetUp through
        // ASSERT_TRUE, with the parser's error text.
        for (const char* text : devices_) {
            sim::DeviceSpec spec;
            ASSERT_TRUE(sim::ParseDeviceSpec(text, spec, error)) << error;
            specs.push_back(spec);
        }
        server_ = std::make_unique<sim::PtyServer>(specs, app_.Config.UnlockCode);
        ASSERT_TRUE(server_->Start(error)) << error;
        app_.Ports[kComNumber].DevicePath = server_->SlavePath();
        app_.PortPresent[kComNumber] = true;
        app_.CommSettings = CommSettings{kComNumber, 9600, 8, 0, 1, true};
        // The port turns a COM number into its device path through app_.Ports and gives an empty
        // path for numbers outside 0 to kPortCount-1. Only COM1 has a path, so only COM1 reaches
        // the simulator.
        auto port = std::make_unique<QtComPort>(
            [this](int n) { return n >= 0 && n < kPortCount ? app_.Ports[static_cast<std::size_t>(n)].DevicePath : ""; });
        // The window takes *windowPrompter_ when it is built, so a subclass must repoint
        // windowPrompter_ before this line runs. &files_ is the chooser that SAVE AS asks for a
        // path.
        window_ = std::make_unique<TPMonitor>(MonitorWindowParts{app_, *windowPrompter_, clock_, std::move(port), 808,
                                                                 ParameterPanel::Factory(), &files_});
        window_->show();
    }
    // The window is closed and destroyed before the server stops, so its polling ends before the
    // pseudo-terminal goes away.
    void TearDown() override {
        if (window_) window_->close();
        window_.reset();
        if (server_) server_->Stop();
    }

    // dynamic_cast on a reference throws std::bad_cast if the window's panel is of another type,
    // so the test fails instead of reading a wrong object.
    ParameterPanel& Panel() { return dynamic_cast<ParameterPanel&>(window_->ParaPL()); }
    // Returns nullptr for an unknown object name. A renamed menu action therefore crashes the test
    // at its first use.
    QAction* Item(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
    // Counts every message recorded since the test began, not since the call. After an upload the
    // next wait must therefore ask for 2.
    bool WaitForMessage(std::size_t count) {
        return QTest::qWaitFor([&] { return prompter_.Messages.size() >= count; }, kWaitMs);
    }

    // Starts polling slot 0 and waits until the panel shows and UPLOAD1 is enabled. It then
    // uploads and waits for the upload's message, which is message 1 for the caller.
    void ConnectAndUpload() {
        window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));
        Item("UPLOAD1")->trigger();
        ASSERT_TRUE(WaitForMessage(1));
    }
    const MonitorState& State() { return window_->Engine().State(); }

    // One simulator device text per entry; SetUp reads it, and the order of entries is the order
    // of the bus devices.
    std::vector<const char*> devices_ = {"addr=1,model=B,framing=rtu"};
    test::ScratchDir dir_;
    AppState app_;
    test::RecordingPrompter prompter_;
    // Points at the recording prompter by default. EndBoxWindowTest repoints it to real message
    // boxes before SetUp.
    Prompter* windowPrompter_ = &prompter_;
    // Declared before window_, so it is destroyed after the window that holds its address.
    SavePicker files_;
    SystemClock clock_;
    std::unique_ptr<sim::PtyServer> server_;
    std::unique_ptr<TPMonitor> window_;
};

TEST_F(ParameterTransferWindowTest, UploadSaveAndWriteThroughTheMenus) {
    // With nothing uploaded and no connection, neither saving nor writing is offered.
    for (const char* name : {"SAVE1", "SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    // Once the panel shows the device (its firmware version known from the status reads).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));

    // The progress bar and its label are checked at once after the trigger, while the upload is
    // still running.
    Item("UPLOAD1")->trigger();
    EXPECT_TRUE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("UPLOAD"));
    ASSERT_TRUE(WaitForMessage(1));
    EXPECT_EQ(prompter_.Messages[0], "TXB V3.12 parameters successful upload into buffer");
    EXPECT_EQ(prompter_.Captions[0], msg::kUploadDone);
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    // SAVE1 stays off after an upload and is enabled only once SAVE AS has given the image a file.
    EXPECT_FALSE(Item("SAVE1")->isEnabled());
    for (const char* name : {"SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;

    files_.Path = dir_.File("B1.PAR");
    Item("SAVEAS1")->trigger();
    EXPECT_EQ(prompter_.Messages.back(), "TXB V3.12 save parameters to file done");
    EXPECT_EQ(test::ScratchDir::Read(dir_.File("B1.PAR")).size(), 260u);
    EXPECT_TRUE(Item("SAVE1")->isEnabled());

    // 777 is written straight into device 0's register 0x4701 so the write has something to undo.
    // Reading 1000 back afterwards shows the uploaded value was written.
    server_->Bus().Poke(0, 0x4701, 777);
    Item("DOWNLOAD1")->trigger();
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("WRITE TO SELECTED DEVICE"));
    // The image and the selected device are both model B, so the write starts without a question.
    EXPECT_TRUE(prompter_.Questions.empty()) << "same model: no question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Engine().State().DownloadRunning; }, kWaitMs));
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(server_->Bus().Peek(0, 0x4701), 1000) << "the uploaded set value is back";
    // Three messages by now: the upload, the save and the end of the write.
    ASSERT_TRUE(WaitForMessage(3));
    EXPECT_EQ(prompter_.Messages.back(), std::string(msg::kDownloadDonePrefix) + "DEVICE 1");

    // Shown again, the window keeps the image but not the write entries.
    window_->hide();
    // Hiding and showing the window turns the write and save entries off again, even though the
    // image is kept.
    window_->show();
    for (const char* name : {"SAVE1", "SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
}

// Closing the monitor while a write runs asks first; No keeps it writing, Yes stops it, and its end then
// says what the controller holds.
TEST_F(ParameterTransferWindowTest, ClosingDuringAWriteAsksAndSaysWhatTheControllerHolds) {
    ConnectAndUpload();
    Item("DOWNLOAD1")->trigger();
    // Waits until at least 5 items are written, so the close lands in the middle of the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().DownloadIndex >= 5; }, kWaitMs));
    // Answer false makes the window's question come back as No.
    prompter_.Answer = false;
    window_->close();
    ASSERT_EQ(prompter_.Questions.size(), 1u);
    const std::string& question = prompter_.Questions[0];
    // rfind with position 0 matches only at the start of the string, so this checks that the
    // question begins with this text.
    EXPECT_EQ(question.rfind("DEVICE 1 is being written: ", 0), 0u) << question;
    EXPECT_NE(question.find(" of 99 items. Stop and close?"), std::string::npos) << question;
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->Engine().RunningTransfer().has_value());

    // The next question is answered Yes, so the close goes through and the write stops.
    prompter_.Answer = true;
    Item("Close2")->trigger();  // EXIT > OK asks as well
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, kWaitMs));
    EXPECT_EQ(prompter_.Questions.size(), 2u);
    EXPECT_FALSE(window_->Engine().RunningTransfer().has_value());
    // Two messages: the upload, then the stopped write's end, which names the items the device now
    // holds.
    ASSERT_TRUE(WaitForMessage(2));
    const std::string& end = prompter_.Messages.back();
    EXPECT_EQ(end.rfind(msg::kWriteStoppedPrefix, 0), 0u) << end;
    EXPECT_NE(end.find(std::string(msg::kEndMonitorClosed) + ". DEVICE 1 now holds items 1 to "), std::string::npos)
        << end;
}

// A port lost during an upload is told once, by the port's own box; the upload's end is on the status line.
TEST_F(ParameterTransferWindowTest, APortLostDuringAnUploadGivesOneBox) {
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));
    Item("UPLOAD1")->trigger();
    // Waits until 20 items are read, so the port goes away partway through the upload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().UploadCount >= 20; }, kWaitMs));
    // Stopping the server removes the pseudo-terminal under the open port.
    server_->Stop();
    ASSERT_TRUE(WaitForMessage(1));
    EXPECT_FALSE(window_->Engine().RunningTransfer().has_value());
    // Exactly one box: the port's own. The upload's end goes only to the panel's status line,
    // checked below.
    ASSERT_EQ(prompter_.Messages.size(), 1u) << prompter_.Messages.back();
    EXPECT_NE(prompter_.Messages[0].find("Lost the serial port"), std::string::npos) << prompter_.Messages[0];
    const std::string status = Panel().StatusLine()->text().toStdString();
    EXPECT_EQ(status.rfind(msg::kUploadStoppedPrefix, 0), 0u) << status;
    EXPECT_NE(status.find(msg::kEndPortLost), std::string::npos) << status;
}

// Model B at address 1 and model C at address 2, so an upload from slot 1 would bring in another
// model's image.
class TwoModelsWindowTest : public ParameterTransferWindowTest {
protected:
    void SetUp() override {
        devices_ = {"addr=1,model=B,framing=rtu", "addr=2,model=C,framing=rtu"};
        ParameterTransferWindowTest::SetUp();
    }
};

// An upload stopped halfway leaves the image as it was: what can be saved and written stays the whole set
// of the device it came from.
TEST_F(TwoModelsWindowTest, AnUploadStoppedHalfwayLeavesTheImageAsItWas) {
    ConnectAndUpload();
    // Slot 1 is given address 2 before its run button is pressed, so it polls the model C device.
    window_->findChild<QSpinBox*>(QStringLiteral("ComAddr1"))->setValue(2);
    window_->findChild<QPushButton*>(QStringLiteral("RunBt1"))->click();
    // A copy of the B image taken before the second upload; the final check compares its bytes
    // against the image afterwards.
    const ParameterImage before = Panel().Tool().Image();
    ASSERT_EQ(before.Byte(kImageModelOffset), 'B');

    // Selects slot 1. The wait then needs slot 1 to be read as model C and UPLOAD1 to be enabled
    // again before the upload starts.
    window_->Adr0LbClick(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return State().SelectedSlot == 1 && SlotAt(State(), 1).Model == kModelC && Item("UPLOAD1")->isEnabled(); },
        kWaitMs));
    Item("UPLOAD1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().UploadCount >= 60; }, kWaitMs));
    // Selecting slot 0 while 60 or more items are read breaks off the upload from slot 1.
    window_->Adr0LbClick(0);
    ASSERT_TRUE(WaitForMessage(2));
    const std::string& end = prompter_.Messages.back();
    EXPECT_EQ(end.rfind(msg::kUploadStoppedPrefix, 0), 0u) << end;
    EXPECT_NE(end.find(msg::kUploadStoppedKept), std::string::npos) << end;
    EXPECT_EQ(Panel().Tool().Image().Bytes, before.Bytes) << "the stopped upload changed the image";
    for (const char* name : {"SAVEAS1", "DOWNLOAD1"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
}

// A real end box, left unanswered: the bus goes on being polled meanwhile, so what the window shows is live.
class EndBoxWindowTest : public ParameterTransferWindowTest {
protected:
    // windowPrompter_ is repointed before the base SetUp builds the window. The owner is set
    // after, since window_ exists only then, and the lambda reads window_ each time it is called.
    void SetUp() override {
        windowPrompter_ = &boxes_;
        ParameterTransferWindowTest::SetUp();
        boxes_.SetOwner([this] { return window_.get(); });
    }
    MessageBoxPrompter boxes_;
};

// The timer checks every 20 ms, even inside a message box's own event loop. On the first tick that
// finds a visible box it notes slot 0's ExecCount and starts a clock. Later ticks store how far
// the count has moved, for example 40 at first sight and 47 later gives 7. After 1.5 s the tick
// takes the box's text and answers Ok.
TEST_F(EndBoxWindowTest, TheBusIsPolledWhileAnEndBoxWaitsForItsOk) {
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));
    // Looks in from any event loop, the box's own included: the requests the device gets while the box is
    // up; the box is answered after a while either way.
    std::optional<std::uint32_t> atBox;
    std::uint32_t whileOpen = 0;
    QString boxText;
    bool answered = false;
    QElapsedTimer open;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(top); found != nullptr && found->isVisible()) box = found;
        }
        // Once the box is answered, or while no box is up, a tick does nothing.
        if (box == nullptr || answered) return;
        const std::uint32_t exec = SlotAt(State(), 0).ExecCount;
        if (!atBox) {
            atBox = exec;
            open.start();
            return;
        }
        // Unsigned difference since the box appeared. It stays correct while ExecCount only grows.
        whileOpen = exec - *atBox;
        // The box is kept up for at least 1.5 s, so at least 3 polls have time to run while it
        // waits.
        if (open.elapsed() < 1500) return;
        boxText = box->text();
        answered = true;
        // done(Ok) ends the box's modal loop as a click on OK would.
        box->done(QMessageBox::Ok);
    });
    watch.start();
    Item("UPLOAD1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kWaitMs));
    EXPECT_EQ(boxText, QStringLiteral("TXB V3.12 parameters successful upload into buffer"));
    EXPECT_GE(whileOpen, 3u) << "the bus stood still while the box waited";
}

// Two model B devices, at addresses 1 and 2, so one image fits both.
class WriteEachWindowTest : public ParameterTransferWindowTest {
protected:
    void SetUp() override {
        devices_ = {"addr=1,model=B,framing=rtu", "addr=2,model=B,framing=rtu"};
        ParameterTransferWindowTest::SetUp();
    }
};

// WRITE TO EACH CONNECTED DEVICE from the menu: the question names the devices, both take the set, and one
// summary closes the run.
TEST_F(WriteEachWindowTest, WritesEachConnectedDeviceAndSummarises) {
    // Writing to each device is offered only once an image exists.
    EXPECT_FALSE(Item("DOWNLOAD3")->isEnabled());
    window_->findChild<QSpinBox*>(QStringLiteral("ComAddr1"))->setValue(2);
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("RunBt1"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));
    Item("UPLOAD1")->trigger();
    ASSERT_TRUE(WaitForMessage(1));
    ASSERT_TRUE(Item("DOWNLOAD3")->isEnabled());
    // Waits until slot 1 is read with communication write enabled, so the second device accepts
    // the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SlotAt(window_->Engine().State(), 1).ComWriteEnabled == 1; }, kWaitMs));

    // Bus index 1 is the device at address 2; its value must become the uploaded 1000 again.
    server_->Bus().Poke(1, 0x4701, 777);
    prompter_.Answer = true;
    Item("DOWNLOAD3")->trigger();
    // The question is asked within trigger itself, so it can be checked at once, before any wait.
    ASSERT_EQ(prompter_.Questions.size(), 1u);
    EXPECT_NE(prompter_.Questions[0].find("DEVICE 1 address 1\n  DEVICE 2 address 2"), std::string::npos)
        << prompter_.Questions[0];
    EXPECT_TRUE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("WRITE TO EACH: DEVICE 1"));
    ASSERT_TRUE(WaitForMessage(2));
    // Index 1 is the summary; index 0 is the upload's message.
    EXPECT_EQ(prompter_.Messages[1], "2 written: DEVICE 1 address 1; DEVICE 2 address 2");
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(server_->Bus().Peek(1, 0x4701), 1000) << "the set value of DEVICE 1 reached DEVICE 2";
}

// Each filter string yields a Qt name filter that lists the pattern in lower case and upper case.
// The default suffix is the upper-case extension, and a "*.*" pattern gives no suffix.
TEST(DialogFileChooserTest, FilterTakesBothSpellingsOfTheExtensionAndATypedNameGetsIt) {
    EXPECT_EQ(QtNameFilter(msg::kParameterFileFilter), QStringLiteral("Parameters backup files (*.par *.PAR)"));
    EXPECT_EQ(DefaultSuffix(msg::kParameterFileFilter), QStringLiteral("PAR"));
    EXPECT_EQ(QtNameFilter(msg::kRampSoakFileFilter), QStringLiteral("Ramp soak table files (*.r$s *.R$S)"));
    EXPECT_EQ(DefaultSuffix("All files|*.*"), QString());
}

}  // namespace
}  // namespace tx
