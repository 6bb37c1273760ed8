// What the program keeps in the user's settings: the places of its windows and the last folder of each
// kind of file. The test program's user settings live in a scratch folder (tests/ui/main.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "app/qt/dialog_file_chooser.h"
#include "app/qt/recorder_addresses.h"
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

// The recorder's address boxes and START button, as the window names them.
struct RecorderBoxes {
    QWidget window;
    std::vector<QSpinBox*> boxes;
    QPushButton* start = nullptr;

    RecorderBoxes() {
        for (int c = 0; c < 10; ++c) {
            auto* box = new QSpinBox(&window);
            box->setObjectName(QStringLiteral("ComAddr%1").arg(c));
            box->setRange(0, 247);
            boxes.push_back(box);
        }
        start = new QPushButton(QStringLiteral("START"), &window);
        start->setObjectName(QStringLiteral("StartBt"));
        KeepRecorderAddresses(window);
    }
};

TEST_F(UserSettingsTest, TheRecorderOpensWithTheAddressesLastStarted) {
    {
        RecorderBoxes first;
        first.boxes[0]->setValue(5);
        first.boxes[9]->setValue(247);
        first.start->setText(QStringLiteral("Stop"));
        first.start->click();  // stopping keeps nothing
        EXPECT_FALSE(OpenUserSettings()->contains(RecorderAddressesKey()));
        first.start->setText(QStringLiteral("START"));
        first.start->click();
    }
    RecorderBoxes again;
    EXPECT_EQ(again.boxes[0]->value(), 5);
    EXPECT_EQ(again.boxes[9]->value(), 247);
    EXPECT_EQ(again.boxes[1]->value(), 0);
}

TEST_F(UserSettingsTest, SavedRecorderAddressesThatAreNoAddressesAreLeftOut) {
    OpenUserSettings()->setValue(RecorderAddressesKey(),
                                 QStringList{"3", "300", "x", "-1", "0", "0", "0", "0", "0", "7"});
    RecorderBoxes boxes;
    EXPECT_EQ(boxes.boxes[0]->value(), 3);
    EXPECT_EQ(boxes.boxes[1]->value(), 0);
    EXPECT_EQ(boxes.boxes[2]->value(), 0);
    EXPECT_EQ(boxes.boxes[3]->value(), 0);
    EXPECT_EQ(boxes.boxes[9]->value(), 7);

    OpenUserSettings()->setValue(RecorderAddressesKey(), QStringList{"9", "9"});
    RecorderBoxes shortList;
    EXPECT_EQ(shortList.boxes[0]->value(), 0) << "a list of another length is not used";
}

}  // namespace
}  // namespace tx
