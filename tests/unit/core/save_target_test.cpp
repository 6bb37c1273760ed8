// Every save of the program, against each kind of thing that may already hold the name it is given: what is
// no regular file (a device node, a named pipe, a folder, a link to a pipe) is refused with a text and left
// exactly as it was, never opened (a pipe would hold the save for ever); a link to a regular file is written
// through and stays a link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "core/atomic_file.h"
#include "core/save_target.h"
#include "core/settings_file.h"
#include "device/parameter_file.h"
#include "support/recording_monitor_view.h"
#include "parameters/parameter_backup.h"
#include "protocol/protocol_settings.h"
#include "ramp/ramp_editor.h"
#include "device/ramp_file.h"
#include "recorder/record_csv.h"
#include "device/record_file.h"
#include "recorder/record_saving.h"
#include "recorder/recorder_exports.h"
#include "support/fifo_bound.h"
#include "support/recording_prompter.h"
#include "support/save_targets.h"

namespace tx {
namespace {

using test::SaveTarget;
using test::TargetKind;

// A record file of one channel and two records, for the exports; in a folder of its own, so that the
// folder of the target holds only what was there before the save.
std::string SmallRecordFile(const test::ScratchDir&) {
    // Static, so the source lives in one folder that outlasts every target folder; each call
    // rewrites the same source.REC and returns the same path.
    static const test::ScratchDir sources;
    const std::string path = sources.File("source.REC");
    // A 12-byte header followed by two 25-byte records, which differ only in byte 1.
    std::string bytes(12, '\0');
    bytes[0] = 5;
    for (int k = 0; k < 2; ++k) {
        std::string record(25, '\0');
        record[1] = static_cast<char>(250 + k);
        record[20] = 9;
        record[24] = 'Z';
        bytes += record;
    }
    test::ScratchDir::Write(path, bytes);
    return path;
}

// One save function under test. Name labels the trace, FileName is the name the target gets, and
// Save runs the save onto path and reports whether it succeeded.
struct Writer {
    const char* Name;
    const char* FileName;
    std::function<bool(const test::ScratchDir& dir, const std::string& path)> Save;  // true: saved
};

const std::vector<Writer>& Writers() {
    // Built once on first use; each entry saves minimal content, such as an empty ParameterImage
    // or RecordHeader.
    static const std::vector<Writer> writers = {
        {"ReplaceFileContents", "any.txt",
         [](const test::ScratchDir&, const std::string& path) { return ReplaceFileContents(path, "new", 3); }},
        {"FileReplacement", "any.txt",
         [](const test::ScratchDir&, const std::string& path) {
             FileReplacement file(path);
             // Commit runs only after a successful Write, so a refused target fails at whichever
             // step refuses it.
             return file.Write("new", 3) && file.Commit();
         }},
        {"SaveSettingsWord", kSettingsFileName,
         [](const test::ScratchDir&, const std::string& path) { return SaveSettingsWord(path, 690); }},
        {"SaveEchoMode", kAppConfigFileName,
         [](const test::ScratchDir&, const std::string& path) { return SaveEchoMode(path, EchoMode::On); }},
        {"WriteParameterFile", "backup.PAR",
         [](const test::ScratchDir&, const std::string& path) { return WriteParameterFile(path, ParameterImage{}); }},
        {"WriteRampFile", "table.R$S",
         [](const test::ScratchDir&, const std::string& path) { return WriteRampFile(path, RampSoakProgram{}); }},
        {"ExportRecordCsv", "export.csv",
         [](const test::ScratchDir& dir, const std::string& path) {
             std::string error;
             const bool saved = ExportRecordCsv(SmallRecordFile(dir), path, error);
             // A writer that reports through an error text must return false exactly when it
             // filled that text.
             EXPECT_EQ(saved, error.empty()) << error;
             return saved;
         }},
        {"RecordFileWriter", "run.REC",
         [](const test::ScratchDir&, const std::string& path) {
             RecordFileWriter writer;
             const bool saved = writer.Create(path, RecordHeader{});
             // Create must leave an error text exactly when it fails.
             EXPECT_EQ(saved, writer.Error().empty()) << writer.Error();
             return saved;
         }},
    };
    return writers;
}

TEST(SaveTarget, EveryWriterRefusesWhatIsNoRegularFileAndWritesThroughALinkToOne) {
    for (const Writer& writer : Writers()) {
        for (const TargetKind kind : test::kAllTargetKinds) {
            SCOPED_TRACE(std::string(writer.Name) + " onto a " + test::KindName(kind));
            test::ScratchDir dir;
            const SaveTarget target(dir, kind, writer.FileName);
            // Starts at the opposite of the expected result, so a Save that never ran cannot pass
            // the check below.
            bool saved = !test::SaveAllowed(kind);
            const bool returned =
                test::ReturnsWithoutBlockingOn(target.Path(), [&] { saved = writer.Save(dir, target.Path()); });
            // If the save is still blocked on the target, its result means nothing, so the test
            // stops here instead of checking it.
            ASSERT_TRUE(returned);
            EXPECT_EQ(saved, test::SaveAllowed(kind));
            if (test::SaveAllowed(kind)) {
                EXPECT_TRUE(target.WrittenThroughLink());
            } else {
                EXPECT_TRUE(target.Unchanged());
            }
        }
    }
}

// The refusal text names the path, the phrase "not a regular file" and what the path holds; a
// target that may be saved gets an empty text.
TEST(SaveTarget, RefusalSaysWhatIsThere) {
    for (const TargetKind kind : test::kAllTargetKinds) {
        SCOPED_TRACE(test::KindName(kind));
        test::ScratchDir dir;
        const SaveTarget target(dir, kind, "x");
        const std::string refusal = SaveTargetRefusal(target.Path());
        if (test::SaveAllowed(kind)) {
            EXPECT_EQ(refusal, "");
            continue;
        }
        EXPECT_NE(refusal.find(target.Path()), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("not a regular file"), std::string::npos) << refusal;
        // A link to a pipe is described by what it leads to, so it shares the named-pipe phrase
        // and also contains " leads to ".
        const char* what = kind == TargetKind::CharacterDevice ? "a character device"
                           : kind == TargetKind::Folder        ? "a folder"
                                                               : "a named pipe";
        EXPECT_NE(refusal.find(what), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find(" leads to ") != std::string::npos, kind == TargetKind::LinkToPipe) << refusal;
    }
    test::ScratchDir dir;
    EXPECT_EQ(SaveTargetRefusal(dir.File("new.PAR")), "");  // nothing there yet
    std::filesystem::create_symlink("later.PAR", dir.File("dangling.PAR"));
    EXPECT_EQ(SaveTargetRefusal(dir.File("dangling.PAR")), "");  // the save makes the file the link names
}

// --- the windows' saves: the operator's choice is refused with the text, before any question ------------

class OneChoice : public FileChooser {
public:
    // Hands out the one path for every save question and declines every open question, so each
    // window's save is steered at the target.
    explicit OneChoice(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return path_; }

private:
    std::string path_;
};

// Records the save button state and each error text instead of showing them.
class SavingView : public RecordSavingView {
public:
    void SetSaveButtonDown(bool down) override { Down = down; }
    void ShowRecordFileError(const std::string& text) override { Errors.push_back(text); }
    bool Down = false;
    std::vector<std::string> Errors;
};

struct WindowSave {
    const char* Name;
    const char* FileName;
    // Click drives one window's save as the operator would, using the given chooser and the
    // prompter that records its messages.
    std::function<void(const test::ScratchDir& dir, FileChooser& files, Prompter& prompter)> Click;
};

const std::vector<WindowSave>& WindowSaves() {
    // Built once; each entry's FileName is the kind of file that window saves, so the target
    // carries a fitting name.
    static const std::vector<WindowSave> saves = {
        {"monitor FILE > SAVE AS", "backup.PAR",
         [](const test::ScratchDir&, FileChooser& files, Prompter& prompter) {
             ParameterImage image;
             RecordingMonitorView view;
             ParameterBackup backup(image, view, prompter, files);
             // Saves an empty parameter image through the backup's SAVE AS handler.
             backup.SAVEAS1Click();
         }},
        {"ramp/soak SAVE FILE", "table.R$S",
         [](const test::ScratchDir&, FileChooser& files, Prompter& prompter) {
             RampSoakEditor editor(nullptr, prompter, files);
             editor.SaveFBtClick();
         }},
        {"recorder SAVE", "run.REC",
         [](const test::ScratchDir&, FileChooser& files, Prompter& prompter) {
             SavingView view;
             RecordSaving saving(prompter, files, view);
             // Press SAVE, start a recording with an empty header, then switch off, so the
             // recorder's whole save runs within this click.
             saving.SaveBtClick(true);
             saving.BeginRecording(RecordHeader{});
             saving.SwitchOff();
         }},
        {"recorder CSV export", "export.csv",
         [](const test::ScratchDir& dir, FileChooser& files, Prompter& prompter) {
             // The export reads the shared source file and writes to the path OneChoice hands out.
             ExportCsvClick(SmallRecordFile(dir), prompter, files);
         }},
        {"protocol dialog OK", kSettingsFileName,
         [](const test::ScratchDir&, FileChooser& files, Prompter& prompter) {
             AppState state;
             // OneChoice always returns its path, so the optional is never empty here.
             const std::string path = *files.ChooseFileToSave({});
             ConfirmProtocolSettings(state, LineSelections{2, 1, 0, 0, 0}, path, prompter);
         }},
    };
    return saves;
}

TEST(SaveTarget, EveryWindowRefusesTheOperatorsChoiceOfWhatIsNoRegularFile) {
    for (const WindowSave& save : WindowSaves()) {
        for (const TargetKind kind : test::kAllTargetKinds) {
            SCOPED_TRACE(std::string(save.Name) + " onto a " + test::KindName(kind));
            test::ScratchDir dir;
            // A fresh folder and target for each window and kind, so the Unchanged check sees
            // nothing left by an earlier save.
            const SaveTarget target(dir, kind, save.FileName);
            OneChoice files(target.Path());
            test::RecordingPrompter prompter;
            const bool returned =
                test::ReturnsWithoutBlockingOn(target.Path(), [&] { save.Click(dir, files, prompter); });
            ASSERT_TRUE(returned);
            if (test::SaveAllowed(kind)) {
                EXPECT_TRUE(target.WrittenThroughLink());
                continue;
            }
            EXPECT_TRUE(target.Unchanged());
            // A refused save shows exactly one message, the same text SaveTargetRefusal gives for
            // the path.
            ASSERT_EQ(prompter.Messages.size(), 1u);
            EXPECT_EQ(prompter.Messages[0], SaveTargetRefusal(target.Path()));
            EXPECT_TRUE(prompter.Questions.empty());  // no "Over write file" for something that is no file
        }
    }
}

}  // namespace
}  // namespace tx
