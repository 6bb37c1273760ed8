/*
 * Moves the parameter image to and from backup files. OPEN reads a chosen file into the image and
 * checks its trailer. A good file enables the save and write menus through ImageReady; a bad one
 * clears the image and disables them. SAVE AS asks before overwriting and saves through Save; only
 * when that succeeds does it remember the path and enable SAVE, which then reuses that path.
 */
#include "parameters/parameter_backup.h"

#include <filesystem>
#include <system_error>

#include "core/message_texts.h"
#include "core/save_target.h"
#include "device/parameter_file.h"

namespace tx {

void ParameterBackup::OPEN1Click() {
    const std::optional<std::string> path = files_.ChooseFileToOpen(msg::kParameterFileFilter);
    if (!path) return;
    switch (ReadParameterFile(*path, image_)) {
        case ParameterFileResult::CannotOpen:
            prompter_.ShowMessage(msg::kFileOpenSeekReadError, msg::kFileError);
            return;
        case ParameterFileResult::WrongLength:
            prompter_.ShowMessage(msg::kFileContentError, msg::kFileError);
            return;
        case ParameterFileResult::ReadFailed:
            // The image is only replaced by a whole read, so it still holds the set it held.
            prompter_.ShowMessage(msg::kFileReadToBufferError, msg::kBufferError);
            return;
        case ParameterFileResult::Loaded: break;
    }
    if (TrailerIsConsistent(image_)) {
        prompter_.ShowMessage(ParameterTitle(image_) + msg::kParametersLoadedSuffix, msg::kDone);
        ImageReady();
        return;
    }
    prompter_.ShowMessage(msg::kFileContentError, msg::kFileError);
    // A file that read whole but fails the trailer check leaves no usable set, so the image is
    // emptied and every entry that would save or write it is turned off.
    image_.Clear();
    for (MonitorMenu item : {MonitorMenu::Save, MonitorMenu::SaveAs, MonitorMenu::WriteSelected, MonitorMenu::WriteAll,
                             MonitorMenu::WriteEach}) {
        view_.SetMenuEnabled(item, false);
    }
}

void ParameterBackup::SAVEAS1Click() {
    const std::optional<std::string> path = ChooseSaveTarget(files_, msg::kParameterFileFilter, prompter_);
    if (!path) return;
    std::error_code error;
    // The error_code overload returns false instead of throwing when the check itself fails, so
    // such a path is treated as new and saved without asking.
    if (std::filesystem::exists(*path, error) &&
        !prompter_.ConfirmOkCancel(msg::kOverwriteFilePrefix + FileNameOf(*path))) {
        return;
    }
    // A failed save keeps the former file name, so SAVE still targets the last good file.
    if (!Save(*path)) return;
    fileName_ = *path;
    view_.SetMenuEnabled(MonitorMenu::Save, true);
}

void ParameterBackup::SAVE1Click() {
    if (fileName_.empty()) return;
    Save(fileName_);
}

bool ParameterBackup::Save(const std::string& path) {
    if (!WriteParameterFile(path, image_)) {
        // SAVE writes the file named earlier, where something else may have been put meanwhile.
        const std::string refusal = SaveTargetRefusal(path);
        prompter_.ShowMessage(refusal.empty() ? std::string(msg::kFailToSaveFile) : refusal);
        return false;
    }
    prompter_.ShowMessage(ParameterTitle(image_) + msg::kSaveParametersDoneSuffix, msg::kDone);
    return true;
}

void ParameterBackup::ImageReady() {
    // SAVE needs a remembered file name, and OPEN does not set one, so it stays off until a SAVE
    // AS has succeeded.
    view_.SetMenuEnabled(MonitorMenu::Save, !fileName_.empty());
    for (MonitorMenu item : {MonitorMenu::SaveAs, MonitorMenu::WriteSelected, MonitorMenu::WriteAll,
                             MonitorMenu::WriteEach}) {
        view_.SetMenuEnabled(item, true);
    }
}

}  // namespace tx
