#include "app/qt/dialog_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ui/user_settings.h"

namespace tx {

namespace {

// The description and the pattern list of a "description|pattern" filter.
std::pair<QString, QString> SplitFilter(const std::string& filter) {
    const QString text = QString::fromStdString(filter);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) return {text, QString()};
    return {text.left(bar), text.mid(bar + 1)};
}

// The name box of Qt's own dialog; a native dialog has none.
QLineEdit* NameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

}  // namespace

QString LastFolderKey(const QString& suffix) {
    return QStringLiteral("folders/") + (suffix.isEmpty() ? QStringLiteral("any") : suffix.toUpper());
}

QString LastFileKey(const QString& suffix) {
    return QStringLiteral("files/") + (suffix.isEmpty() ? QStringLiteral("any") : suffix.toUpper());
}

std::optional<std::string> DialogFileChooser::Run(QFileDialog& dialog, const std::string& filter) {
    // Over the window that asked (a dialog under a window kept on top could not be seen), for this use only.
    const QPointer<QWidget> owner = owner_ ? owner_() : nullptr;
    const QPointer<QWidget> ownParent = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    if (owner && owner != ownParent) dialog.setParent(owner, flags);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

    dialog.setNameFilter(QtNameFilter(filter));
    const QString suffix = DefaultSuffix(filter);
    dialog.setDefaultSuffix(suffix);
    // Each kind of file opens where the operator last took or put one of its kind, with that file's name
    // (never the name of a file of another kind).
    const auto settings = OpenUserSettings();
    const QString folderKey = LastFolderKey(suffix);
    const QString fileKey = LastFileKey(suffix);
    const QString lastFolder = settings->value(folderKey).toString();
    const QString folder = !lastFolder.isEmpty() && QDir(lastFolder).exists() ? lastFolder
                           : !startFolder_.isEmpty()                         ? startFolder_
                                                                             : QDir::currentPath();
    dialog.setDirectory(folder);
    const QString lastName = QFileInfo(settings->value(fileKey).toString()).fileName();
    dialog.selectFile(lastName);
    QLineEdit* name = NameBox(dialog);
    if (name != nullptr && lastName.isEmpty()) name->clear();
    // Qt's own dialog judges the name before it has read the folder, so Open stays grey for a file that is
    // there: once the folder is read, the name is given again and judged with the folder known.
    QMetaObject::Connection folderRead;
    if (auto* files = dialog.findChild<QFileSystemModel*>(); files != nullptr && name != nullptr && !lastName.isEmpty()) {
        folderRead = QObject::connect(files, &QFileSystemModel::directoryLoaded, name, [name, lastName] {
            if (name->text() == lastName) {
                name->setText(QString());
                name->setText(lastName);
            }
        });
    }

    const bool accepted = dialog.exec() == QDialog::Accepted;
    QObject::disconnect(folderRead);
    const QStringList chosen = dialog.selectedFiles();
    // A completion list still open over the window would take its next click.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) completer->popup()->hide();
    }
    if (owner && owner != ownParent) dialog.setParent(ownParent, flags);
    dialog.setWindowFlags(flags);
    if (owner) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
    if (!accepted || chosen.isEmpty()) return std::nullopt;
    settings->setValue(folderKey, QFileInfo(chosen.first()).absolutePath());
    settings->setValue(fileKey, chosen.first());
    return chosen.first().toStdString();
}

QString QtNameFilter(const std::string& filter) {
    const auto [description, pattern] = SplitFilter(filter);
    QStringList patterns;
    QString name = description;
    const qsizetype open = description.indexOf(QLatin1Char('('));
    const qsizetype close = description.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        patterns = description.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        name = description.left(open).trimmed();
    }
    for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!patterns.contains(p)) patterns.append(p);
    }
    return patterns.isEmpty() ? name : name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString DefaultSuffix(const std::string& filter) {
    const QString pattern = SplitFilter(filter).second.split(QLatin1Char(';')).first();
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || pattern.mid(dot + 1).contains(QLatin1Char('*'))) return QString();
    return pattern.mid(dot + 1);
}

std::optional<std::string> DialogFileChooser::ChooseFileToOpen(const std::string& filter) { return Run(open_, filter); }

std::optional<std::string> DialogFileChooser::ChooseFileToSave(const std::string& filter) {
    // The tool asks its own question about an existing file.
    save_.setOption(QFileDialog::DontConfirmOverwrite, true);
    return Run(save_, filter);
}

}  // namespace tx
