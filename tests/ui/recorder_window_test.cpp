// The recorder window opened by RECODER on the main window's ComPort1, against simulated controllers on a
// pseudo-terminal: samples arrive in the value boxes and the counter, the other tools are refused while it
// acquires, and a slow RTU sweep leaves the window free to repaint, stop and close.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "app/qt/main_window.h"
#include "app/qt/recorder_wiring.h"
#include "core/message_texts.h"
#include "integration/txsim_process.h"
#include "link/qt/qt_com_port.h"
#include "link/scripted_com_port.h"
#include "link/steady_clock.h"
#include "recorder/qt/recorder_chart_box_widget.h"
#include "recorder/qt/recorder_window.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"
#include "core/window_scale.h"

namespace tx {
namespace {

constexpr int kWaitMs = 20000;

class RecorderWindowTest : public ::testing::Test {
protected:
    void Open(const std::vector<std::string>& devices) {
        sim_ = std::make_unique<testing::TxsimProcess>(devices);
        ASSERT_TRUE(sim_->Ok()) << sim_->Errors();
        const std::string path = sim_->DevicePath();
        form_ = std::make_unique<TMainForm>(MainFormParts{
            state_, prompter_, runner_, clock_, std::make_unique<ScriptedComPort>(),
            std::make_unique<QtComPort>([path](int) { return path; }), dir_.File(kSettingsFileName)});
        InstallRecorder(*form_, state_, data_, prompter_, clock_);
    }
    template <typename T>
    static T* Find(QDialog& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    const RecorderState& Recorder() const { return data_.State; }

    test::ScratchDir dir_;
    AppState state_;
    RecorderData data_;
    test::RecordingPrompter prompter_;
    test::ScriptedDialogRunner runner_;
    SystemClock clock_;
    std::unique_ptr<testing::TxsimProcess> sim_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(RecorderWindowTest, AcquiresFromThreeControllersWhileTheOtherToolsAreRefused) {
    Open({"addr=1", "addr=5", "addr=9"});
    bool ran = false;
    runner_.Action = [&](QDialog& dialog) {
        ran = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recorder Program"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        Find<QSpinBox>(dialog, "ComAddr1")->setValue(5);
        Find<QSpinBox>(dialog, "ComAddr2")->setValue(9);
        Find<QSpinBox>(dialog, "SampleTime")->setValue(0);
        EXPECT_TRUE(Find<QLineEdit>(dialog, "SampleEdit")->isVisible());
        auto* start = Find<QPushButton>(dialog, "StartBt");
        start->click();
        EXPECT_EQ(start->text(), QStringLiteral("Stop"));
        EXPECT_EQ(state_.PortOwner, kPortRecorder);
        EXPECT_FALSE(Find<QSpinBox>(dialog, "ComAddr0")->isEnabled());

        form_->MONITOR1Click();
        form_->PROTOCOL1Click();
        EXPECT_EQ(prompter_.Messages, (std::vector<std::string>{msg::kComPortInUse, msg::kComPortInUse}));

        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().SampleCount >= 3; }, kWaitMs));
        const QRegularExpression tenths(QStringLiteral("^-?\\d+\\.\\d$"));
        for (const char* box : {"PV0", "PV1", "PV2"}) {
            const QString text = Find<QLineEdit>(dialog, box)->text();
            EXPECT_TRUE(tenths.match(text).hasMatch()) << box << " " << text.toStdString();
        }
        EXPECT_EQ(Find<QLineEdit>(dialog, "PV3")->text(), QStringLiteral("0.0"));  // an unused channel's empty ring
        EXPECT_TRUE(Find<QLineEdit>(dialog, "LoopCnt")->text().startsWith(QStringLiteral(" 000000")));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(data_.Channels[static_cast<std::size_t>(c)].FailedAt, -1);

        Find<QToolButton>(dialog, "ExitBt3")->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(Recorder().Acquiring);
        EXPECT_EQ(state_.PortOwner, kPortFree);
    };
    form_->ToolButton3Click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(runner_.Shown, QStringList{QStringLiteral("PRecord")});
    EXPECT_GE(Recorder().SampleCount, 3);  // the data outlives the window
}

TEST_F(RecorderWindowTest, SlowRtuSweepOfTenControllersLeavesRepaintStopAndExitWorking) {
    std::vector<std::string> devices;
    for (int a = 1; a <= 10; ++a) devices.push_back("addr=" + std::to_string(a) + ",framing=rtu,baud=2400");
    Open(devices);
    state_.CommSettings.IsRtu = true;
    state_.CommSettings.DataBits = 8;
    state_.CommSettings.BaudRate = 2400;
    runner_.Action = [&](QDialog& dialog) {
        for (int c = 0; c < kRecorderChannels; ++c) {
            Find<QSpinBox>(dialog, ("ComAddr" + std::to_string(c)).c_str())->setValue(c + 1);
        }
        auto* start = Find<QPushButton>(dialog, "StartBt");
        start->click();
        // Well inside the first sweep, between two requests or waiting for an answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().CurrentChannel >= 3; }, kWaitMs));
        EXPECT_EQ(Recorder().SampleCount, 0);
        auto* chart = dynamic_cast<TPRecord&>(dialog).ChartBox();
        const int paints = chart->FullPaints();
        chart->repaint();
        EXPECT_EQ(chart->FullPaints(), paints + 1);

        start->click();  // Stop, in the middle of the sweep
        EXPECT_FALSE(Recorder().Acquiring);
        EXPECT_EQ(state_.PortOwner, kPortFree);
        const int channel = Recorder().CurrentChannel;
        QTest::qWait(300);
        EXPECT_EQ(Recorder().CurrentChannel, channel) << "nothing more was sent";
        EXPECT_EQ(Recorder().SampleCount, 0);

        start->click();  // and again, then EXIT during the sweep
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().CurrentChannel >= 2; }, kWaitMs));
        Find<QToolButton>(dialog, "ExitBt3")->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(state_.PortOwner, kPortFree);
    };
    form_->ToolButton3Click();
    EXPECT_FALSE(Recorder().Acquiring);
}

// A widescreen window is limited by its height: the controls under the chart (design bottom 520) stay inside
// it, and a window of design proportions or taller is laid out for its whole width.
TEST(RecorderWindowSize, FitsTheWindowInBothDirections) {
    struct Case {
        int Width, Height, Expected;
    };
    for (const Case c : {Case{1920, 1040, 1591}, Case{1366, 728, 1114}, Case{1280, 984, 1280}, Case{808, 528, 808}}) {
        const int w = RecorderLayoutWidth(c.Width, c.Height);
        EXPECT_EQ(w, c.Expected) << c.Width << "x" << c.Height;
        EXPECT_LE(ScaleByWidth(520, w), c.Height) << c.Width << "x" << c.Height;
    }
}

}  // namespace
}  // namespace tx
