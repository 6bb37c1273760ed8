#include "app/qt/dialog_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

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

std::optional<std::string> Run(QFileDialog& dialog, const std::string& filter) {
    dialog.setNameFilter(QtNameFilter(filter));
    const QString suffix = DefaultSuffix(filter);
    dialog.setDefaultSuffix(suffix);
    // Each kind of file opens where the operator last took or put one of its kind.
    const QString key = LastFolderKey(suffix);
    const QString lastFolder = OpenUserSettings()->value(key).toString();
    if (!lastFolder.isEmpty() && QDir(lastFolder).exists()) dialog.setDirectory(lastFolder);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    OpenUserSettings()->setValue(key, QFileInfo(chosen.first()).absolutePath());
    return chosen.first().toStdString();
}

}  // namespace

QString LastFolderKey(const QString& suffix) {
    return QStringLiteral("folders/") + (suffix.isEmpty() ? QStringLiteral("any") : suffix.toUpper());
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
