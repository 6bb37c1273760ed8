#pragma once
// The recorder tool bar's exports: a record file as CSV, and the chart as a picture. The operator chooses
// the file; an existing one is replaced only after the overwrite question.
#include <optional>
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"

namespace tx {

inline constexpr char kCsvFileFilter[] = "CSV files (*.csv)|*.CSV";
inline constexpr char kPngFileFilter[] = "PNG pictures (*.png)|*.PNG";
inline constexpr char kNothingToExport[] = "No record file to export: open one for replay, or save an acquisition";
inline constexpr char kCsvExportFailedPrefix[] = "CSV export failed: ";  // + why
inline constexpr char kPictureNotSaved[] = "The chart picture could not be saved";
inline constexpr char kCsvExportedPrefix[] = "CSV file written: ";     // + file name
inline constexpr char kPictureSavedPrefix[] = "Chart picture saved: ";  // + file name

// The file to export into, after the overwrite question for an existing one; nothing when cancelled.
std::optional<std::string> ChooseExportFile(const std::string& filter, Prompter& prompter, FileChooser& files);

// `source`: the record file being replayed, or else the one last saved (empty: none). A failure is said in
// a message box; a written file is returned in words to be shown beside the button (empty: nothing written).
std::string ExportCsvClick(const std::string& source, Prompter& prompter, FileChooser& files);

}  // namespace tx
