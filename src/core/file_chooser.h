#pragma once
// File dialogs as a seam: the tools ask a FileChooser for a file to open or to save, the program gives
// them one backed by the main window's open and save dialogs, and tests give them one that answers as
// scripted.
#include <optional>
#include <string>

namespace tx {

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // `filter` is "description|pattern", e.g. "Parameters backup files (*.par)|*.PAR". An empty result:
    // the operator cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const std::string& filter) = 0;
    // The dialog does not ask about an existing file: the tool asks its own question.
    virtual std::optional<std::string> ChooseFileToSave(const std::string& filter) = 0;
};

// For a tool run without file dialogs (a window in a test, the command line): every choice is cancelled.
class NoFileChooser : public FileChooser {
public:
    std::optional<std::string> ChooseFileToOpen(const std::string& /*filter*/) override { return std::nullopt; }
    std::optional<std::string> ChooseFileToSave(const std::string& /*filter*/) override { return std::nullopt; }
};

}  // namespace tx
