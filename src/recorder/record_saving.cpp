/*
 * Drives the recorder's save button and record file: SaveBtClick picks and confirms a target and
 * arms saving, BeginRecording creates the file at each acquisition's start, AppendRecord writes
 * records while it is open, and EndRecording or SwitchOff closes it. recordFileWritten_ makes a
 * later acquisition ask before overwriting the same file.
 */
#include "recorder/record_saving.h"

#include <filesystem>
#include <system_error>

#include "core/message_texts.h"
#include "core/save_target.h"
#include "device/parameter_file.h"

namespace tx {

void RecordSaving::SaveBtClick(bool down) {
    // A click while saving is on, or a release, only disarms saving; a file already open stays
    // open until EndRecording or SwitchOff closes it.
    if (savingOn_ || !down) {
        savingOn_ = false;
        view_.SetSaveButtonDown(false);
        return;
    }
    const std::optional<std::string> path = ChooseSaveTarget(files_, msg::kRecordFileFilter, prompter_);
    if (!path) {
        view_.SetSaveButtonDown(false);
        return;
    }
    chosen_ = *path;
    std::error_code error;
    if (std::filesystem::exists(chosen_, error) &&
        !prompter_.ConfirmOkCancel(msg::kOverwriteFilePrefix + FileNameOf(chosen_))) {
        view_.SetSaveButtonDown(false);
        return;
    }
    savingOn_ = true;
    // A newly chosen file counts as unwritten, so the first acquisition creates it without asking
    // again.
    recordFileWritten_ = false;
    view_.SetSaveButtonDown(true);
}

void RecordSaving::SwitchOff() {
    writer_.Close();
    savingOn_ = false;
    view_.SetSaveButtonDown(false);
}

bool RecordSaving::BeginRecording(const RecordHeader& header) {
    if (!savingOn_ || writer_.IsOpen()) return true;
    if (recordFileWritten_ && !prompter_.ConfirmOkCancel(msg::kOverwriteFilePrefix + chosen_)) {
        savingOn_ = false;
        view_.SetSaveButtonDown(false);
        return false;
    }
    if (!writer_.Create(chosen_, header)) {
        view_.ShowRecordFileError(writer_.Error() + " - " + FileNameOf(chosen_) + " is not being saved");
        // Still true: the acquisition goes on charting, only without a file.
        return true;
    }
    view_.ShowRecordFileError("");
    recordFileWritten_ = true;
    writtenFile_ = chosen_;
    return true;
}

void RecordSaving::AppendRecord(const RecordBytes& record) {
    if (!writer_.IsOpen()) return;
    if (!writer_.Append(record)) {
        view_.ShowRecordFileError(writer_.Error() + " - " + FileNameOf(chosen_) + " is no longer being saved");
    }
}

}  // namespace tx
