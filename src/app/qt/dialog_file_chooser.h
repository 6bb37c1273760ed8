#pragma once
// The program's FileChooser: the main window's open and save dialogs, given the filter (and the
// extension it names, added to a name typed without one) and the folder last used for that kind of file
// before each use.
#include <QString>

#include "core/file_chooser.h"

class QFileDialog;

namespace tx {

class DialogFileChooser : public FileChooser {
public:
    DialogFileChooser(QFileDialog& openDialog, QFileDialog& saveDialog) : open_(openDialog), save_(saveDialog) {}

    std::optional<std::string> ChooseFileToOpen(const std::string& filter) override;
    std::optional<std::string> ChooseFileToSave(const std::string& filter) override;

private:
    QFileDialog& open_;
    QFileDialog& save_;
};

// "Parameters backup files (*.par)|*.PAR" as a Qt name filter that takes both spellings of the
// extension ("Parameters backup files (*.par *.PAR)"), and the extension a typed name gets ("PAR").
QString QtNameFilter(const std::string& filter);
QString DefaultSuffix(const std::string& filter);

// The user-settings key of the folder where files of the given extension were last opened or saved.
QString LastFolderKey(const QString& suffix);

}  // namespace tx
