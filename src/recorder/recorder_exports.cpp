/*
 * Lets the user pick a target file and writes the recorder's record to it as CSV. It asks before
 * overwriting an existing file and reports each outcome through the Prompter.
 */
#include "recorder/recorder_exports.h"

#include <filesystem>
#include <system_error>

#include "core/message_texts.h"
#include "core/save_target.h"
#include "device/parameter_file.h"
#include "recorder/record_csv.h"

namespace tx {

// Empty when the choice is cancelled or the user declines to overwrite; an error from exists
// counts as no file being there, so no question is asked.
std::optional<std::string> ChooseExportFile(const std::string& filter, Prompter& prompter, FileChooser& files) {
    std::optional<std::string> path = ChooseSaveTarget(files, filter, prompter);
    if (!path) return std::nullopt;
    std::error_code error;
    if (std::filesystem::exists(*path, error) && !prompter.ConfirmOkCancel(msg::kOverwriteFilePrefix + FileNameOf(*path))) {
        return std::nullopt;
    }
    return path;
}

// Returns the status text on success and an empty string otherwise. An empty source and a failed
// export also show a message, while a cancelled choice shows none.
std::string ExportCsvClick(const std::string& source, Prompter& prompter, FileChooser& files) {
    if (source.empty()) {
        prompter.ShowMessage(kNothingToExport);
        return {};
    }
    const std::optional<std::string> path = ChooseExportFile(kCsvFileFilter, prompter, files);
    if (!path) return {};
    std::string error;
    if (!ExportRecordCsv(source, *path, error)) {
        prompter.ShowMessage(kCsvExportFailedPrefix + error);
        return {};
    }
    return kCsvExportedPrefix + FileNameOf(*path);
}

}  // namespace tx
