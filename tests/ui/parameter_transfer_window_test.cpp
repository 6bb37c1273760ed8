// The monitor window's PARAMETERS and FILE menus against a simulated controller on a pseudo-terminal:
// the menu entries' enabled states, the progress line, and the message boxes of an upload, a save and a
// write.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
        sim::DeviceSpec spec;
        std::string error;
        ASSERT_TRUE(sim::ParseDeviceSpec("addr=1,model=B,framing=rtu", spec, error)) << error;
        server_ = std::make_unique<sim::PtyServer>(std::vector<sim::DeviceSpec>{spec}, app_.Config.UnlockCode);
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

    // Shown again, the window keeps the image but not the write entries.
    window_->hide();
    window_->show();
    for (const char* name : {"SAVE1", "SAVEAS1", "DOWNLOAD1", "DOWNLOAD2"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
}

TEST(DialogFileChooserTest, FilterTakesBothSpellingsOfTheExtensionAndATypedNameGetsIt) {
    EXPECT_EQ(QtNameFilter(msg::kParameterFileFilter), QStringLiteral("Parameters backup files (*.par *.PAR)"));
    EXPECT_EQ(DefaultSuffix(msg::kParameterFileFilter), QStringLiteral("PAR"));
    EXPECT_EQ(QtNameFilter(msg::kRampSoakFileFilter), QStringLiteral("Ramp soak table files (*.r$s *.R$S)"));
    EXPECT_EQ(DefaultSuffix("All files|*.*"), QString());
}

}  // namespace
}  // namespace tx
