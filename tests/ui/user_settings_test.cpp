// What the program keeps in the user's settings: the places of its windows and the last folder of each
// kind of file. The test program's user settings live in a scratch folder (tests/ui/main.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "app/qt/dialog_file_chooser.h"
#include "app/qt/window_placement.h"
#include "core/message_texts.h"
#include "ui/user_settings.h"

namespace tx {
namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenUserSettings()->clear(); }
};

TEST_F(UserSettingsTest, AWatchedWindowComesBackWhereItWasHiddenAndOthersAreLeftAlone) {
    const WindowPlacement placement({QStringLiteral("PMonitor")});
    QRect left;
    {
        QWidget monitor;
        monitor.setObjectName(QStringLiteral("PMonitor"));
        monitor.setGeometry(60, 70, 400, 300);
        monitor.show();
        monitor.setGeometry(90, 80, 420, 310);
        left = monitor.geometry();
        monitor.hide();
    }
    QWidget other;
    other.setObjectName(QStringLiteral("Protocol"));
    other.setGeometry(10, 20, 200, 100);
    other.show();
    other.hide();
    EXPECT_FALSE(OpenUserSettings()->contains(WindowPlacementKey(QStringLiteral("Protocol"))));

    QWidget again;
    again.setObjectName(QStringLiteral("PMonitor"));
    again.setGeometry(0, 0, 100, 100);
    again.show();
    EXPECT_EQ(again.geometry(), left);
}

TEST_F(UserSettingsTest, APlaceOffEveryScreenIsMovedBackOntoOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const WindowPlacement placement({QStringLiteral("PRecord")});
    {
        QWidget recorder;
        recorder.setObjectName(QStringLiteral("PRecord"));
        recorder.show();
        recorder.setGeometry(screen.right() + 5000, screen.bottom() + 5000, 310, 190);
        recorder.hide();
    }
    QWidget again;
    again.setObjectName(QStringLiteral("PRecord"));
    again.show();
    EXPECT_EQ(again.size(), QSize(310, 190)) << "the saved size comes back";
    EXPECT_TRUE(screen.intersects(again.frameGeometry())) << "at " << again.x() << "," << again.y();
}

TEST_F(UserSettingsTest, EachKindOfFileOpensInTheFolderLastUsedForIt) {
    QTemporaryDir before;
    QTemporaryDir chosen;
    OpenUserSettings()->setValue(LastFolderKey(QStringLiteral("PAR")), before.path());
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setFileMode(QFileDialog::AnyFile);
    QFileDialog save;
    DialogFileChooser chooser(open, save);

    QString shownIn;
    const QString file = QDir(chosen.path()).filePath(QStringLiteral("oven.PAR"));
    QTimer::singleShot(0, &open, [&] {
        shownIn = open.directory().absolutePath();
        open.selectFile(file);
        QMetaObject::invokeMethod(&open, "accept", Qt::DirectConnection);  // the dialog's own checks run
    });
    const auto result = chooser.ChooseFileToOpen(msg::kParameterFileFilter);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(shownIn, QDir(before.path()).absolutePath());
    EXPECT_EQ(OpenUserSettings()->value(LastFolderKey(QStringLiteral("PAR"))).toString(),
              QDir(chosen.path()).absolutePath());
    EXPECT_FALSE(OpenUserSettings()->contains(LastFolderKey(QStringLiteral("R$S"))));
}

}  // namespace
}  // namespace tx
