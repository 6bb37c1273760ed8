#pragma once
// What the operator expects the program to keep between runs (window places, the last folders, the last
// recorder addresses) lives in the user's own settings, in Qt's standard place for them
// (~/.config/txutil/txutil.conf on Linux). The communication settings stay in the working folder's file.
#include <QSettings>

#include <memory>

namespace tx {

// The user's settings store; cheap to open, so each use opens its own.
inline std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("txutil"),
                                       QStringLiteral("txutil"));
}

}  // namespace tx
