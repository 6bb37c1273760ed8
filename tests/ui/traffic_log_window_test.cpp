// The traffic log window: opened from the main window and from the monitor's VIEW menu, attached to the
// links only while it is open, and its pause, clear, copy and save.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <fstream>
#include <sstream>

#include "app/qt/traffic_log_wiring.h"
#include "core/file_chooser.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "support/recording_prompter.h"
#include "core/save_target.h"
#include "support/fifo_bound.h"
#include "support/save_targets.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialog_runner.h"

namespace tx {
namespace {

// Returns Path for every save request; until a test sets it, Path is empty.
class SaveTo : public NoFileChooser {
public:
    std::optional<std::string> ChooseFileToSave(const std::string& /*filter*/) override { return Path; }
    std::string Path;
};

class TrafficLogWindowTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so form_, monitor_, files_ and log_ all exist
    // before InstallTrafficLog is given them.
    TrafficLogWindowTest()
        : form_(MainFormParts{state_, prompter_, runner_, clock_, std::make_unique<ScriptedComPort>(),
                              std::make_unique<ScriptedComPort>(), dir_.File(kSettingsFileName)}),
          monitor_(MonitorWindowParts{state_, prompter_, clock_, std::make_unique<ScriptedComPort>(), 808, {}}),
          window_(InstallTrafficLog(form_, monitor_, log_, files_, prompter_)) {
        // The ComPort1 link is opened once with default settings so each SendOnComPort1 goes
        // through an open link.
        form_.ComPort1Link().Open(CommSettings{});
    }
    // Sends the frame text's bytes out on ComPort1; they reach the log only while the traffic log
    // window is open.
    void SendOnComPort1(const char* frame) {
        const Bytes bytes = BytesOf(frame);
        SendOptions options;
        form_.ComPort1Link().Send(bytes.data(), static_cast<int>(bytes.size()), options);
    }
    QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(QLatin1String(name)); }
    QString Shown() { return window_->ShownText(); }

    test::ScratchDir dir_;
    AppState state_;
    test::RecordingPrompter prompter_;
    test::ScriptedDialogRunner runner_;
    ManualClock clock_;
    SaveTo files_;
    TMainForm form_;
    TPMonitor monitor_;
    TrafficLog log_;
    std::unique_ptr<TrafficLogWindow> window_;
};

TEST_F(TrafficLogWindowTest, LogsOnlyWhileOpenAndOpensFromBothMenus) {
    SendOnComPort1(":01\r\n");  // closed: nothing is logged
    EXPECT_EQ(log_.Size(), 0u);

    QAction* fromMain = form_.findChild<QAction*>(QStringLiteral("TRAFFICLOG1"));
    ASSERT_NE(fromMain, nullptr);
    fromMain->trigger();
    ASSERT_TRUE(window_->isVisible());
    SendOnComPort1(":02\r\n");
    // Refresh moves new log entries into the view; the tests call it after sending so the view is
    // current when Shown is read.
    window_->Refresh();
    EXPECT_EQ(log_.Size(), 1u);
    // ":02\r\n" appears as its five bytes in hex, then as quoted text with the control characters
    // escaped.
    EXPECT_TRUE(Shown().contains(QStringLiteral("TX  3A 30 32 0D 0A  \":02\\r\\n\""))) << Shown().toStdString();

    window_->close();
    SendOnComPort1(":03\r\n");
    // Sent after close, so the count stays at 1.
    EXPECT_EQ(log_.Size(), 1u);

    QAction* fromMonitor = monitor_.findChild<QAction*>(QStringLiteral("TRAFFICLOG1"));
    ASSERT_NE(fromMonitor, nullptr);
    fromMonitor->trigger();
    EXPECT_TRUE(window_->isVisible());
    // No newline means a single line, so reopening does not append the ":02" entry a second time.
    EXPECT_EQ(Shown().count(QLatin1Char('\n')), 0) << "the earlier line is shown once";
}

TEST_F(TrafficLogWindowTest, PauseClearCopyAndSave) {
    window_->Open();
    SendOnComPort1(":0A\r\n");
    Button("PauseBt")->click();
    SendOnComPort1(":0B\r\n");
    window_->Refresh();
    EXPECT_FALSE(Shown().contains(QStringLiteral(":0B"))) << "paused: the view stands still";
    Button("PauseBt")->click();
    // No Refresh is called here, so resuming itself brings in what arrived while paused.
    EXPECT_TRUE(Shown().contains(QStringLiteral(":0B"))) << "what came meanwhile shows on resume";

    Button("CopyBt")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), Shown());

    files_.Path = dir_.File("traffic.txt");
    Button("SaveBt")->click();
    std::ifstream in(files_.Path);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), log_.Text());
    // The file matches the view plus one trailing newline that the view lacks.
    EXPECT_EQ(QString::fromStdString(saved.str()), Shown() + QLatin1Char('\n'));

    // Clear empties both the view and the log, so the next frame yields exactly one TX line.
    Button("ClearBt")->click();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(log_.Size(), 0u);
    SendOnComPort1(":0C\r\n");
    window_->Refresh();
    EXPECT_EQ(Shown().count(QStringLiteral("TX")), 1);
}

// "Save as text" onto each kind of thing that may hold the chosen name: what is no regular file is refused
// with its text and stays as it was, without a question; a link to a regular file is written through.
TEST_F(TrafficLogWindowTest, SaveRefusesWhatIsNoRegularFile) {
    window_->Open();
    SendOnComPort1(":0A\r\n");
    window_->Refresh();
    // Each kind gets a fresh scratch directory and cleared prompter records, so each pass checks
    // only its own messages and questions.
    for (const test::TargetKind kind : test::kAllTargetKinds) {
        SCOPED_TRACE(test::KindName(kind));
        test::ScratchDir dir;
        const test::SaveTarget target(dir, kind, "traffic.txt");
        files_.Path = target.Path();
        prompter_.Messages.clear();
        prompter_.Questions.clear();
        test::PipeReleaseGuard guard(target.Path());
        Button("SaveBt")->click();
        ASSERT_TRUE(guard.Returned());
        // Allowed kinds must get the log text at the link's target and skip the refusal checks.
        if (test::SaveAllowed(kind)) {
            EXPECT_EQ(target.ContentBehind(), log_.Text());
            EXPECT_TRUE(target.WrittenThroughLink());
            continue;
        }
        EXPECT_TRUE(target.Unchanged());
        EXPECT_EQ(prompter_.Messages, std::vector<std::string>{SaveTargetRefusal(target.Path())});
        EXPECT_TRUE(prompter_.Questions.empty());
    }
}

TEST_F(TrafficLogWindowTest, ALevelKeyIsMaskedInTheViewTheCopyAndTheSavedText) {
    window_->Open();
    SendOnComPort1(":0506106FABCDFE\r\n");
    window_->Refresh();
    // Six characters are starred in both the hex column and the quoted text: the four key
    // characters and the two after them.
    EXPECT_TRUE(Shown().contains(QStringLiteral("TX  3A 30 35 30 36 31 30 36 46 ** ** ** ** ** ** 0D 0A  "
                                                "\":0506106F******\\r\\n\"")))
        << Shown().toStdString();
    Button("CopyBt")->click();
    files_.Path = dir_.File("traffic.txt");
    Button("SaveBt")->click();
    std::ifstream in(files_.Path);
    std::stringstream saved;
    saved << in.rdbuf();
    // The same three checks run on the view, the clipboard and the saved file.
    for (const QString& text : {Shown(), QApplication::clipboard()->text(), QString::fromStdString(saved.str())}) {
        EXPECT_FALSE(text.contains(QStringLiteral("ABCD"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("41 42 43 44"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("FE"))) << text.toStdString();  // the LRC narrows the key down
    }
}

// Opened during traffic the view shows the newest frames and follows them, as a terminal does; scrolled
// back it stays put, and back at its end it follows again.
TEST_F(TrafficLogWindowTest, ViewAtItsEndFollowsNewFramesAndAViewScrolledBackStays) {
    window_->Open();
    auto* text = window_->findChild<QPlainTextEdit*>(QStringLiteral("TrafficText"));
    ASSERT_NE(text, nullptr);
    QScrollBar* bar = text->verticalScrollBar();
    auto traffic = [this](int frames) {
        for (int i = 0; i < frames; ++i) SendOnComPort1(":0A\r\n");
        window_->Refresh();
        QApplication::processEvents();
    };
    // 300 frames give the scroll bar a range, and the assertion confirms that before the end
    // position means anything.
    traffic(300);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(window_->FollowsNewFrames());
    traffic(50);
    EXPECT_EQ(bar->value(), bar->maximum()) << "follows the new frames";

    // Moving away from the end turns following off, so new frames leave the value at 10.
    bar->setValue(10);
    traffic(50);
    EXPECT_EQ(bar->value(), 10) << "scrolled back, the view stays";
    EXPECT_FALSE(window_->FollowsNewFrames());

    bar->setValue(bar->maximum());
    traffic(50);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Closed and opened again: at the end again.
    bar->setValue(0);
    // Reopening puts the view back at its end even though the bar was left at 0.
    window_->close();
    window_->Open();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace tx
