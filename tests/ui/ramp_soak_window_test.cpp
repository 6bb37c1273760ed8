// The ramp/soak editor window: its fixed layout, opened from the monitor's PARAMETERS menu, and a program
// read from a simulated controller on a pseudo-terminal, including a read that stops half way.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/qt/ramp_wiring.h"
#include "core/app_state.h"
#include "core/message_texts.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/parameter_panel.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// Index into app_.Ports and app_.PortPresent for the port that SetUp points at the
// pseudo-terminal.
constexpr int kComNumber = 1;
// The upper limit, in milliseconds, for each qWaitFor on real serial traffic with the simulated
// controller.
constexpr int kWaitMs = 20000;

class RampSoakWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::DeviceSpec spec;
        std::string error;
        ASSERT_TRUE(sim::ParseDeviceSpec("addr=1,model=C,framing=rtu", spec, error)) << error;
        // The server runs a single model C controller at address 1 in RTU framing. It is given the
        // application's unlock code, so both sides use the same value.
        server_ = std::make_unique<sim::PtyServer>(std::vector<sim::DeviceSpec>{spec}, app_.Config.UnlockCode);
        ASSERT_TRUE(server_->Start(error)) << error;
        // COM1 is pointed at the pseudo-terminal's slave path and marked present, so the monitor
        // opens the simulated line.
        app_.Ports[kComNumber].DevicePath = server_->SlavePath();
        app_.PortPresent[kComNumber] = true;
        app_.CommSettings = CommSettings{kComNumber, 9600, 8, 0, 1, true};
        auto port = std::make_unique<QtComPort>([this](int n) {
            // Maps a port number to its device path, or to an empty path when the number is
            // outside 0 to kPortCount - 1.
            return n >= 0 && n < kPortCount ? app_.Ports[static_cast<std::size_t>(n)].DevicePath : "";
        });
        monitor_ = std::make_unique<TPMonitor>(
            MonitorWindowParts{app_, prompter_, clock_, std::move(port), 808, ParameterPanel::Factory(), &files_});
        // The editor talks to the controller through the monitor's engine, so it must be built
        // after the monitor.
        editor_ = std::make_unique<TRampSoak>(&monitor_->Engine(), prompter_, files_);
        // This wiring is what adds the ramp/soak entry to the monitor's PARAMETERS menu that
        // OpenFromTheMenu triggers.
        InstallRampSoakEditor(*monitor_, *editor_);
        monitor_->show();
    }
    void TearDown() override {
        // The editor is released before the monitor whose engine it uses. The server is stopped
        // last, after the port has closed.
        editor_.reset();
        if (monitor_) monitor_->close();
        monitor_.reset();
        if (server_) server_->Stop();
    }

    template <typename T>
    T* Find(const char* name) const {
        // Looks up a child by object name and returns null when no child of that type has the
        // name.
        return editor_->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    // Takes the column first and the row second, the reverse of QTableWidget::item.
    QString CellText(int column, int row) const { return Find<QTableWidget>("ProgTable")->item(row, column)->text(); }
    void OpenFromTheMenu() {
        // RunBt0 is clicked before the menu item can be used. The item becomes enabled only after
        // the monitor reaches the device, so the test waits for that.
        monitor_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
        QAction* item = monitor_->MenuItem(MonitorMenu::RampSoakProgram);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEnabled(); }, kWaitMs));
        item->trigger();
        ASSERT_TRUE(editor_->isVisible());
    }

    AppState app_;
    test::RecordingPrompter prompter_;
    NoFileChooser files_;
    SystemClock clock_;
    std::unique_ptr<sim::PtyServer> server_;
    std::unique_ptr<TPMonitor> monitor_;
    std::unique_ptr<TRampSoak> editor_;
};

TEST_F(RampSoakWindowTest, FixedLayoutWithTheHeadingsAndOnlyTheFirstButtonsUsable) {
    editor_->Open();
    EXPECT_EQ(editor_->windowTitle(), QStringLiteral("Ramp Soak programer"));
    // Not kept on top: the monitor's device panels stay usable beside it.
    EXPECT_FALSE(editor_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(editor_->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* table = Find<QTableWidget>("ProgTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 9);
    EXPECT_EQ(table->rowCount(), 20);
    // At its design size the table has its design columns; at any other size the window lays itself out
    // again in proportion.
    editor_->resize(kRampSoakClientWidth, kRampSoakClientHeight);
    // At the design size the widths are the design values. Doubling the window doubles each width,
    // so 96 becomes 192, row height 20 becomes 40 and the curve becomes 1120.
    EXPECT_EQ(table->columnWidth(0), 96);
    EXPECT_EQ(table->columnWidth(2), 60);
    EXPECT_EQ(table->rowHeight(7), 20);
    editor_->resize(2 * kRampSoakClientWidth, 2 * kRampSoakClientHeight);
    EXPECT_EQ(table->columnWidth(0), 192);
    EXPECT_EQ(table->rowHeight(7), 40);
    EXPECT_EQ(Find<QLabel>("ProgCurve")->width(), 2 * 560);
    EXPECT_EQ(CellText(0, 1), QStringLiteral("Step Max."));
    EXPECT_EQ(CellText(8, 0), QStringLiteral("Pattern 7"));
    EXPECT_EQ(CellText(0, 19), QStringLiteral("Link Pattern"));
    // Only the read and return buttons work before a program is loaded. Save, write and edit need
    // a program.
    for (const char* name : {"ReadSBt", "ReadFBt", "RetBt"}) EXPECT_TRUE(Button(name)->isEnabled()) << name;
    for (const char* name : {"SaveFBt", "WrBt", "EditPBt"}) EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QComboBox>("ProgStart")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("EditBox")->isVisible());
    EXPECT_FALSE(Find<QLabel>("ProgCurve")->isVisible());
    EXPECT_FALSE(Find<QProgressBar>("UpLoadBarP")->isVisible());

    Button("RetBt")->click();
    EXPECT_FALSE(editor_->isVisible());
}

TEST_F(RampSoakWindowTest, ReadFromTheDeviceAndAReadThatStopsGivesTheButtonsBack) {
    // The controller's registers are set before the read, so the start pattern, a step time and a
    // signed start value can be checked in the table.
    server_->Bus().Poke(0, 0x4767, 3);                // start with pattern 3,
    server_->Bus().Poke(0, 0x4781 + 2 * 24, 30);      // whose first step takes 30 minutes
    server_->Bus().Poke(0, 0x4780, 0xFF9C);           // pattern 0 starts at -10.0
    OpenFromTheMenu();
    Button("ReadSBt")->click();
    EXPECT_TRUE(Find<QProgressBar>("UpLoadBarP")->isVisible());
    EXPECT_EQ(Find<QLabel>("UpLoadLabelP")->text(), QStringLiteral("Reading Now"));
    for (const char* name : {"ReadSBt", "ReadFBt", "SaveFBt", "WrBt"}) EXPECT_FALSE(Button(name)->isEnabled()) << name;
    // The read counts as finished once the write button is usable again, because every transfer
    // button stays disabled while it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button("WrBt")->isEnabled(); }, kWaitMs));
    EXPECT_FALSE(Find<QProgressBar>("UpLoadBarP")->isVisible());
    EXPECT_EQ(Find<QComboBox>("ProgStart")->currentText(), QStringLiteral("Pattern 3"));
    // The poked 0xFF9C is shown as -10.0, which is read as a signed value in tenths.
    EXPECT_EQ(CellText(1, 2), QStringLiteral("-10.0"));
    EXPECT_TRUE(Find<QLabel>("ProgCurve")->isVisible());
    EXPECT_TRUE(prompter_.Messages.empty());

    // Written back, the editor says the controller confirmed it.
    Button("WrBt")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button("ReadSBt")->isEnabled(); }, kWaitMs));
    EXPECT_TRUE(Find<QLabel>("OutcomeLb")->isVisible());
    EXPECT_EQ(Find<QLabel>("OutcomeLb")->text().toStdString(), msg::kRampWritten);

    // A second read, stopped by switching the device off while it runs.
    Button("ReadSBt")->click();
    // The test waits until the progress bar passes 100, so the device is switched off in the
    // middle of the read rather than before it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QProgressBar>("UpLoadBarP")->value() > 100; }, kWaitMs));
    monitor_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    EXPECT_FALSE(Find<QProgressBar>("UpLoadBarP")->isVisible());
    for (const char* name : {"ReadSBt", "ReadFBt", "SaveFBt", "WrBt", "EditPBt"}) {
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(Find<QLabel>("OutcomeLb")->isVisible());
    // A stopped read shows the stop text followed by the switched-off reason, and it still
    // re-enables every transfer and edit button.
    EXPECT_EQ(Find<QLabel>("OutcomeLb")->text().toStdString(),
              std::string(msg::kRampReadStopped) + msg::kEndSwitchedOff);

    // Editing works after a read that stopped partway, and it opens the edit group with its step
    // controls.
    Button("EditPBt")->click();
    EXPECT_TRUE(Find<QGroupBox>("EditBox")->isVisible());
    EXPECT_TRUE(Find<QComboBox>("MaxStep")->isVisible());
    EXPECT_EQ(Find<QLabel>("StepLinkLb")->text(), QStringLiteral("Step Count"));
}

}  // namespace
}  // namespace tx
