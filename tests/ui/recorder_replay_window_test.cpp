// The recorder window's file side offscreen: a record file replayed through the tool bar and the play panel,
// typed into the counter, exported as CSV and the chart saved as a PNG picture; and an acquisition saved
// into a file whose folder has gone, told at once in the window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "app/qt/main_window.h"
#include "app/qt/recorder_wiring.h"
#include "integration/txsim_process.h"
#include "link/qt/qt_com_port.h"
#include "link/scripted_com_port.h"
#include "link/steady_clock.h"
#include "device/record_file.h"
#include "recorder/qt/recorder_window.h"
#include "recorder/recorder_exports.h"
#include "support/recording_prompter.h"
#include "core/save_target.h"
#include "support/fifo_bound.h"
#include "support/save_targets.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"
#include "core/window_scale.h"

namespace tx {
namespace {

constexpr int kWaitMs = 20000;

class ScriptedFiles : public FileChooser {
public:
    std::vector<std::string> Answers;  // given in turn, to open and save alike
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return Next(); }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return Next(); }

private:
    std::optional<std::string> Next() {
        if (Answers.empty()) return std::nullopt;
        std::string next = Answers.front();
        Answers.erase(Answers.begin());
        return next;
    }
};

class RecorderReplayWindowTest : public ::testing::Test {
protected:
    void Open(std::unique_ptr<ComPort> port) {
        form_ = std::make_unique<TMainForm>(MainFormParts{state_, prompter_, runner_, clock_,
                                                          std::make_unique<ScriptedComPort>(), std::move(port),
                                                          dir_.File(kSettingsFileName)});
        InstallRecorder(*form_, state_, data_, prompter_, clock_, &files_);
    }
    template <typename T>
    static T* Find(QDialog& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Records k = 0 ... n - 1 of channel 1 (address 7): k tenths.
    std::string MakeFile(int n) {
        const std::string path = dir_.File("replay.REC");
        RecordFileWriter writer;
        RecordHeader header;
        header.Addresses[0] = 7;
        header.SampleTime = 0;
        EXPECT_TRUE(writer.Create(path, header));
        for (int k = 0; k < n; ++k) {
            RecordBytes r{};
            r[0] = static_cast<std::uint8_t>(k >> 8);
            r[1] = static_cast<std::uint8_t>(k & 0xFF);
            r[22] = static_cast<std::uint8_t>(k % 60);
            r[24] = kRecordEnd;
            EXPECT_TRUE(writer.Append(r));
        }
        return path;
    }

    test::ScratchDir dir_;
    AppState state_;
    RecorderData data_;
    test::RecordingPrompter prompter_;
    test::ScriptedDialogRunner runner_;
    SystemClock clock_;
    ScriptedFiles files_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(RecorderReplayWindowTest, ReplaysJumpsAndExports) {
    Open(std::make_unique<ScriptedComPort>());
    const std::string rec = MakeFile(60);
    const std::string csv = dir_.File("out.csv");
    const std::string png = dir_.File("chart.png");
    files_.Answers = {rec, csv, png};
    runner_.Action = [&](QDialog& dialog) {
        auto* rePlay = Find<QToolButton>(dialog, "RePlayBt");
        ASSERT_TRUE(rePlay->isEnabled());
        rePlay->click();
        EXPECT_TRUE(rePlay->isChecked());
        EXPECT_TRUE(Find<QWidget>(dialog, "PlayPL")->isVisible());
        EXPECT_FALSE(Find<QWidget>(dialog, "BackGndP")->isVisible());
        EXPECT_FALSE(Find<QToolButton>(dialog, "SaveBt")->isEnabled());
        EXPECT_EQ(Find<QSpinBox>(dialog, "ComAddr0")->value(), 7);
        EXPECT_TRUE(Find<QLineEdit>(dialog, "SampleEdit")->isVisible());
        EXPECT_EQ(Find<QSlider>(dialog, "TrackBar")->maximum(), 60);

        Find<QToolButton>(dialog, "PlayBt")->click();
        EXPECT_FALSE(rePlay->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "LoopCnt")->isEnabled());
        auto& window = dynamic_cast<TPRecord&>(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Replay().State() == ReplayMode::ReplayStopped; }, kWaitMs));
        EXPECT_EQ(Find<QLineEdit>(dialog, "LoopCnt")->text(), QStringLiteral(" 0000060"));
        EXPECT_EQ(Find<QLineEdit>(dialog, "PV0")->text(), QStringLiteral("5.9"));

        // Typed with Enter: the chart shows the records before the number.
        auto* loopCnt = Find<QLineEdit>(dialog, "LoopCnt");
        loopCnt->setText(QStringLiteral("25"));
        QTest::keyClick(loopCnt, Qt::Key_Return);
        EXPECT_TRUE(data_.Channels[0].Shown);  // Return pressed no device panel
        EXPECT_EQ(data_.State.SampleCount, 25);
        EXPECT_EQ(Find<QLineEdit>(dialog, "PV0")->text(), QStringLiteral("2.4"));
        EXPECT_EQ(Find<QSlider>(dialog, "TrackBar")->value(), 25);

        Find<QToolButton>(dialog, "ExportCsvBt")->click();
        auto* note = Find<QLabel>(dialog, "ExportNote");
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text().toStdString(), kCsvExportedPrefix + std::string("out.csv"));
        Find<QToolButton>(dialog, "ChartPngBt")->click();
        EXPECT_EQ(note->text().toStdString(), kPictureSavedPrefix + std::string("chart.png"));
        rePlay->click();  // leave replay mode
        EXPECT_FALSE(Find<QWidget>(dialog, "PlayPL")->isVisible());
        EXPECT_TRUE(Find<QToolButton>(dialog, "SaveBt")->isEnabled());
        Find<QToolButton>(dialog, "ExitBt3")->click();
    };
    form_->ToolButton3Click();
    EXPECT_TRUE(prompter_.Messages.empty()) << prompter_.Messages.front();
    const std::string text = test::ScratchDir::Read(csv);
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
              "time,device 1 (addr 7)\r\n00:00:00.000,0.0\r\n");
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(png)));
    EXPECT_GT(picture.width(), 100);
}

// The error box of a number that is none closes on Enter; that Enter's release lands in the counter, and
// must not jump (and open the box) again, for ever.
TEST_F(RecorderReplayWindowTest, EnterThatClosesTheCounterErrorBoxDoesNotOpenItAgain) {
    Open(std::make_unique<ScriptedComPort>());
    files_.Answers = {MakeFile(60)};
    runner_.Action = [&](QDialog& dialog) {
        Find<QToolButton>(dialog, "RePlayBt")->click();
        auto* loopCnt = Find<QLineEdit>(dialog, "LoopCnt");
        loopCnt->setText(QStringLiteral("abc"));
        QTest::keyClick(loopCnt, Qt::Key_Return);
        ASSERT_EQ(prompter_.Messages.size(), 1u);
        // The box took the press of the Enter that closed it; its release comes to the counter.
        QTest::keyRelease(loopCnt, Qt::Key_Return);
        QTest::keyRelease(loopCnt, Qt::Key_Enter);
        EXPECT_EQ(prompter_.Messages.size(), 1u) << "the box came again";
        // A whole Enter in the counter still jumps, and says so again.
        QTest::keyClick(loopCnt, Qt::Key_Return);
        EXPECT_EQ(prompter_.Messages.size(), 2u);
        Find<QToolButton>(dialog, "RePlayBt")->click();
        Find<QToolButton>(dialog, "ExitBt3")->click();
    };
    form_->ToolButton3Click();
}

TEST_F(RecorderReplayWindowTest, RecordFileThatCannotBeCreatedIsToldWhileTheAcquisitionRuns) {
    auto sim = std::make_unique<testing::TxsimProcess>(std::vector<std::string>{"addr=1"});
    ASSERT_TRUE(sim->Ok()) << sim->Errors();
    const std::string path = sim->DevicePath();
    Open(std::make_unique<QtComPort>([path](int) { return path; }));
    files_.Answers = {dir_.File("gone/run.REC")};
    runner_.Action = [&](QDialog& dialog) {
        auto* save = Find<QToolButton>(dialog, "SaveBt");
        save->click();
        EXPECT_TRUE(save->isChecked());
        Find<QPushButton>(dialog, "StartBt")->click();
        auto* told = Find<QLabel>(dialog, "FileErrMess");
        EXPECT_TRUE(told->isVisible());
        EXPECT_TRUE(told->text().contains(QStringLiteral("run.REC"))) << told->text().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return data_.State.SampleCount >= 2; }, kWaitMs));
        EXPECT_TRUE(data_.State.Acquiring);
        Find<QToolButton>(dialog, "ExitBt3")->click();
    };
    form_->ToolButton3Click();
}

// The chart picture onto each kind of thing that may hold the chosen name: it is put in place as every other
// file is, so a named pipe is refused with its text rather than opened (where the save would wait for a
// reader for ever), and a link to a regular file is written through.
TEST_F(RecorderReplayWindowTest, ChartPictureRefusesWhatIsNoRegularFile) {
    Open(std::make_unique<ScriptedComPort>());
    for (const test::TargetKind kind : test::kAllTargetKinds) {
        SCOPED_TRACE(test::KindName(kind));
        test::ScratchDir dir;
        const test::SaveTarget target(dir, kind, "chart.png");
        files_.Answers = {target.Path()};
        prompter_.Messages.clear();
        prompter_.Questions.clear();
        runner_.Action = [&](QDialog& dialog) {
            Find<QToolButton>(dialog, "ChartPngBt")->click();
            Find<QToolButton>(dialog, "ExitBt3")->click();
        };
        test::PipeReleaseGuard guard(target.Path());
        form_->ToolButton3Click();
        ASSERT_TRUE(guard.Returned());
        if (test::SaveAllowed(kind)) {
            QImage picture;
            EXPECT_TRUE(picture.load(QString::fromStdString(target.Path())));
            EXPECT_TRUE(target.WrittenThroughLink());
            continue;
        }
        EXPECT_TRUE(target.Unchanged());
        EXPECT_EQ(prompter_.Messages, std::vector<std::string>{SaveTargetRefusal(target.Path())});
        EXPECT_TRUE(prompter_.Questions.empty());
    }
}

// A widescreen window has the design in its middle, the tool bar's pictures grow with their buttons, and the
// value boxes and the counter, which take no entry, read as plainly as an edit that does.
TEST_F(RecorderReplayWindowTest, WideWindowHasTheDesignInTheMiddleWithReadableBoxesAndPictures) {
    Open(std::make_unique<ScriptedComPort>());
    runner_.Action = [&](QDialog& dialog) {
        dialog.setWindowState(Qt::WindowNoState);
        dialog.resize(1920, 1040);
        QCoreApplication::processEvents();
        const int w = RecorderLayoutWidth(1920, 1040);
        const int margin = (1920 - w) / 2;
        EXPECT_EQ(Find<QWidget>(dialog, "RecdIme")->x(), margin + ScaleByWidth(6, w));
        EXPECT_EQ(Find<QToolButton>(dialog, "ExitBt3")->x(), margin + ScaleByWidth(776, w));
        EXPECT_GE(Find<QToolButton>(dialog, "SaveBt")->iconSize().width(), ScaleByWidth(20, w));
        for (const char* name : {"PV0", "LoopCnt"}) {
            auto* box = Find<QLineEdit>(dialog, name);
            EXPECT_FALSE(box->isEnabled()) << name;
            EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Text),
                      box->palette().color(QPalette::Active, QPalette::Text))
                << name;
        }
        // Return anywhere presses no device panel.
        QTest::keyClick(Find<QSpinBox>(dialog, "SampleTime"), Qt::Key_Return);
        EXPECT_TRUE(data_.Channels[0].Shown);
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->objectName().toStdString();
        }
        Find<QToolButton>(dialog, "ExitBt3")->click();
    };
    data_.Channels[0].Address = 1;
    form_->ToolButton3Click();
}

}  // namespace
}  // namespace tx
