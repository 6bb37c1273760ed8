// The monitor window's PARAMETERS and FILE menus against a simulated controller on a pseudo-terminal:
// the menu entries' enabled states, the progress line, and the message boxes of an upload, a save and a
// write.
#include <gtest/gtest.h>

#include <QAction>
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

namespace tx {
namespace {

constexpr int kComNumber = 1;
constexpr int kWaitMs = 15000;

class SavePicker : public FileChooser {
public:
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return Path; }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return Path; }
    std::optional<std::string> Path;
};

class ParameterTransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<sim::DeviceSpec> specs;
        std::string error;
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
        auto port = std::make_unique<QtComPort>(
            [this](int n) { return n >= 0 && n < kPortCount ? app_.Ports[static_cast<std::size_t>(n)].DevicePath : ""; });
        window_ = std::make_unique<TPMonitor>(MonitorWindowParts{app_, prompter_, clock_, std::move(port), 808,
                                                                 ParameterPanel::Factory(), &files_});
        window_->show();
    }
    void TearDown() override {
        if (window_) window_->close();
        window_.reset();
        if (server_) server_->Stop();
    }

    ParameterPanel& Panel() { return dynamic_cast<ParameterPanel&>(window_->ParaPL()); }
    QAction* Item(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
    bool WaitForMessage(std::size_t count) {
        return QTest::qWaitFor([&] { return prompter_.Messages.size() >= count; }, kWaitMs);
    }

    std::vector<const char*> devices_ = {"addr=1,model=B,framing=rtu"};
    test::ScratchDir dir_;
    AppState app_;
    test::RecordingPrompter prompter_;
    SavePicker files_;
    SystemClock clock_;
    std::unique_ptr<sim::PtyServer> server_;
    std::unique_ptr<TPMonitor> window_;
};

TEST_F(ParameterTransferWindowTest, UploadSaveAndWriteThroughTheMenus) {
    for (const char* name : {"SAVE1", "SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    // Once the panel shows the device (its firmware version known from the status reads).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));

    Item("UPLOAD1")->trigger();
    EXPECT_TRUE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("UPLOAD"));
    ASSERT_TRUE(WaitForMessage(1));
    EXPECT_EQ(prompter_.Messages[0], "TXB V3.12 parameters successful upload into buffer");
    EXPECT_EQ(prompter_.Captions[0], msg::kUploadDone);
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    EXPECT_FALSE(Item("SAVE1")->isEnabled());
    for (const char* name : {"SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;

    files_.Path = dir_.File("B1.PAR");
    Item("SAVEAS1")->trigger();
    EXPECT_EQ(prompter_.Messages.back(), "TXB V3.12 save parameters to file done");
    EXPECT_EQ(test::ScratchDir::Read(dir_.File("B1.PAR")).size(), 260u);
    EXPECT_TRUE(Item("SAVE1")->isEnabled());

    server_->Bus().Poke(0, 0x4701, 777);
    Item("DOWNLOAD1")->trigger();
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("WRITE TO SELECTED DEVICE"));
    EXPECT_TRUE(prompter_.Questions.empty()) << "same model: no question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Engine().State().DownloadRunning; }, kWaitMs));
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(server_->Bus().Peek(0, 0x4701), 1000) << "the uploaded set value is back";
    ASSERT_TRUE(WaitForMessage(3));
    EXPECT_EQ(prompter_.Messages.back(), std::string(msg::kDownloadDonePrefix) + "DEVICE 1");

    // Shown again, the window keeps the image but not the write entries.
    window_->hide();
    window_->show();
    for (const char* name : {"SAVE1", "SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
}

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
    EXPECT_FALSE(Item("DOWNLOAD3")->isEnabled());
    window_->findChild<QSpinBox*>(QStringLiteral("ComAddr1"))->setValue(2);
    window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("RunBt1"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible() && Item("UPLOAD1")->isEnabled(); }, kWaitMs));
    Item("UPLOAD1")->trigger();
    ASSERT_TRUE(WaitForMessage(1));
    ASSERT_TRUE(Item("DOWNLOAD3")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return SlotAt(window_->Engine().State(), 1).ComWriteEnabled == 1; }, kWaitMs));

    server_->Bus().Poke(1, 0x4701, 777);
    prompter_.Answer = true;
    Item("DOWNLOAD3")->trigger();
    ASSERT_EQ(prompter_.Questions.size(), 1u);
    EXPECT_NE(prompter_.Questions[0].find("DEVICE 1 address 1\n  DEVICE 2 address 2"), std::string::npos)
        << prompter_.Questions[0];
    EXPECT_TRUE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(Panel().ProgressLb()->text(), QStringLiteral("WRITE TO EACH: DEVICE 1"));
    ASSERT_TRUE(WaitForMessage(2));
    EXPECT_EQ(prompter_.Messages[1], "2 written: DEVICE 1 address 1; DEVICE 2 address 2");
    EXPECT_FALSE(Panel().ProgressBar()->isVisible());
    EXPECT_EQ(server_->Bus().Peek(1, 0x4701), 1000) << "the set value of DEVICE 1 reached DEVICE 2";
}

TEST(DialogFileChooserTest, FilterTakesBothSpellingsOfTheExtensionAndATypedNameGetsIt) {
    EXPECT_EQ(QtNameFilter(msg::kParameterFileFilter), QStringLiteral("Parameters backup files (*.par *.PAR)"));
    EXPECT_EQ(DefaultSuffix(msg::kParameterFileFilter), QStringLiteral("PAR"));
    EXPECT_EQ(QtNameFilter(msg::kRampSoakFileFilter), QStringLiteral("Ramp soak table files (*.r$s *.R$S)"));
    EXPECT_EQ(DefaultSuffix("All files|*.*"), QString());
}

}  // namespace
}  // namespace tx
