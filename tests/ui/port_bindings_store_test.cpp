// The COM numbers of USB adapters kept between runs, in a settings file of the test's own (never the
// user's settings).
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "link/qt/port_bindings_store.h"

namespace tx {
namespace {

TEST(PortBindingsStore, WhatIsSavedIsLoadedAgainAndNonsenseIsSkipped) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("bindings.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        SavePortBindings(settings, {{"A12/3\\x", 3}, {"B7", 12}});
        SavePortBindings(settings, {{"A12/3\\x", 4}, {"B7", 12}});  // replaces, never adds
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        EXPECT_EQ(LoadPortBindings(settings), (PortBindings{{"A12/3\\x", 4}, {"B7", 12}}));
        settings.beginWriteArray(QStringLiteral("PortBindings"));
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("com"), 13);
        settings.setArrayIndex(1);
        settings.setValue(QStringLiteral("serial"), QString());
        settings.endArray();
        EXPECT_TRUE(LoadPortBindings(settings).empty());
    }
}

}  // namespace
}  // namespace tx
