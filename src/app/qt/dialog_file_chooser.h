#pragma once
// The program's FileChooser: the main window's open and save dialogs, given before each use the filter (and
// the extension it names, added to a name typed without one), the folder and the file name last used for
// that kind of file, and the window that asked as their parent, so that they come up over it and that
// window is on top again when they close.
#include <QString>

#include <functional>

#include "core/file_chooser.h"

class QFileDialog;
class QWidget;

namespace tx {

class DialogFileChooser : public FileChooser {
public:
    // The window that asks, looked up at each use; none (or a null one): the dialogs keep their own parent.
    using Owner = std::function<QWidget*()>;

    DialogFileChooser(QFileDialog& openDialog, QFileDialog& saveDialog, Owner owner = {})
        : open_(openDialog), save_(saveDialog), owner_(std::move(owner)) {}

    void SetOwner(Owner owner) { owner_ = std::move(owner); }
    // Where a kind of file never chosen before is looked for; empty: the working folder.
    void SetStartFolder(const QString& folder) { startFolder_ = folder; }

    std::optional<std::string> ChooseFileToOpen(const std::string& filter) override;
    std::optional<std::string> ChooseFileToSave(const std::string& filter) override;

private:
    std::optional<std::string> Run(QFileDialog& dialog, const std::string& filter);

    QFileDialog& open_;
    QFileDialog& save_;
    Owner owner_;
    QString startFolder_;
};

// "Parameters backup files (*.par)|*.PAR" as a Qt name filter that takes both spellings of the
// extension ("Parameters backup files (*.par *.PAR)"), and the extension a typed name gets ("PAR").
QString QtNameFilter(const std::string& filter);
QString DefaultSuffix(const std::string& filter);

// The user-settings keys of the folder and of the file name last opened or saved of the given extension.
QString LastFolderKey(const QString& suffix);
QString LastFileKey(const QString& suffix);

}  // namespace tx
