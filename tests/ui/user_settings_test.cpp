// What the program keeps in the user's settings: the places of its windows and the last folder of each
// kind of file. The test program's user settings live in a scratch folder (tests/ui/main.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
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

// Every test here reads and writes the shared user settings, so the fixture starts each one from
// an empty store.
class UserSettingsTest : public ::testing::Test {
protected:
    // clear() removes every key, so a window place, last folder or address list saved by an
    // earlier test cannot leak into this one.
    void SetUp() override { OpenUserSettings()->clear(); }
};

// Only names handed to WindowPlacement are remembered: PMonitor's place outlives its widget, while
// Protocol, which is not in the list, leaves no key behind.
TEST_F(UserSettingsTest, AWatchedWindowComesBackWhereItWasHiddenAndOthersAreLeftAlone) {
    // Declared before the widgets, so it is destroyed after them and still watching when they hide
    // and go out of scope.
    const WindowPlacement placement({QStringLiteral("PMonitor")});
    QRect left;
    {
        // Scoped so this widget is gone before the next PMonitor is made; the place must then come
        // from the settings, not from a living window.
        QWidget monitor;
        monitor.setObjectName(QStringLiteral("PMonitor"));
        monitor.setGeometry(60, 70, 400, 300);
        monitor.show();
        // Moved after show(), so the test checks the place the window had when hidden rather than
        // the place it was first shown at.
        monitor.setGeometry(90, 80, 420, 310);
        // Read back rather than taken from the literal, as the window system may adjust the
        // rectangle it was given.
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
    // Deliberately elsewhere; showing must replace this with the saved place.
    again.setGeometry(0, 0, 100, 100);
    again.show();
    EXPECT_EQ(again.geometry(), left);
}

// Closed and opened again in the same run, a window comes back where it was, not where a window manager
// would put a new window.
TEST_F(UserSettingsTest, AWindowShownAgainInTheSameRunComesBackWhereItWas) {
    const WindowPlacement placement({QStringLiteral("TrafficLog")});
    QWidget log;
    log.setObjectName(QStringLiteral("TrafficLog"));
    log.resize(300, 200);
    log.show();
    // Moved after show(), so the place to come back to is the one the window had when hidden.
    log.setGeometry(140, 120, 320, 210);
    const QRect left = log.geometry();
    log.hide();
    log.move(0, 0);  // as the window manager places it when it is mapped again
    log.show();
    EXPECT_EQ(log.geometry(), left);
}

// The saved rectangle lies 5000 pixels right of and below the primary screen's available area; on
// the next show the size is kept, but the window is pulled back so its frame overlaps that area.
TEST_F(UserSettingsTest, APlaceOffEveryScreenIsMovedBackOntoOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const WindowPlacement placement({QStringLiteral("PRecord")});
    {
        QWidget recorder;
        recorder.setObjectName(QStringLiteral("PRecord"));
        recorder.show();
        // Set after show() so the far-off place is what gets saved when the widget hides.
        recorder.setGeometry(screen.right() + 5000, screen.bottom() + 5000, 310, 190);
        recorder.hide();
    }
    QWidget again;
    again.setObjectName(QStringLiteral("PRecord"));
    again.show();
    EXPECT_EQ(again.size(), QSize(310, 190)) << "the saved size comes back";
    // Any overlap of the frame, title bar included, with the available area passes.
    EXPECT_TRUE(screen.intersects(again.frameGeometry())) << "at " << again.x() << "," << again.y();
}

// The folder saved under the PAR key is where the open dialog starts, and the folder of the file
// picked replaces it; choosing a PAR file leaves the R$S key unwritten.
TEST_F(UserSettingsTest, EachKindOfFileOpensInTheFolderLastUsedForIt) {
    QTemporaryDir before;
    QTemporaryDir chosen;
    // A PAR key holding before stands for an earlier session's choice.
    OpenUserSettings()->setValue(LastFolderKey(QStringLiteral("PAR")), before.path());
    QFileDialog open;
    // A Qt-drawn dialog rather than the platform's, so the test can drive it through its own
    // slots.
    open.setOption(QFileDialog::DontUseNativeDialog);
    // AnyFile accepts a name that does not exist yet; oven.PAR is never created.
    open.setFileMode(QFileDialog::AnyFile);
    QFileDialog save;
    DialogFileChooser chooser(open, save);

    QString shownIn;
    const QString file = QDir(chosen.path()).filePath(QStringLiteral("oven.PAR"));
    // The zero-delay timer fires from the event loop that runs while the dialog is open, so it
    // sees the folder the dialog came up in; with open as context, the call is dropped if the
    // dialog is gone.
    QTimer::singleShot(0, &open, [&] {
        shownIn = open.directory().absolutePath();
        open.selectFile(file);
        QMetaObject::invokeMethod(&open, "accept", Qt::DirectConnection);  // the dialog's own checks run
    });
    // Returns once the timer's accept has closed the dialog.
    const auto result = chooser.ChooseFileToOpen(msg::kParameterFileFilter);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(shownIn, QDir(before.path()).absolutePath());
    // The stored folder is the folder of the file chosen, in absolute form, no longer the one the
    // dialog started in.
    EXPECT_EQ(OpenUserSettings()->value(LastFolderKey(QStringLiteral("PAR"))).toString(),
              QDir(chosen.path()).absolutePath());
    EXPECT_FALSE(OpenUserSettings()->contains(LastFolderKey(QStringLiteral("R$S"))));
}

// Each kind of file keeps its own last name: the save of a table never suggests the record file chosen
// before, and the next use for the record file suggests it again. The dialog comes up over the window that
// asked, which is active again when it closes.
TEST_F(UserSettingsTest, EachKindOfFileKeepsItsOwnLastNameAndTheDialogIsTheAskingWindows) {
    QTemporaryDir folder;
    QWidget owner;
    // A stay-on-top owner, so the test can see whether the dialog takes on that flag.
    owner.setWindowFlag(Qt::WindowStaysOnTopHint);
    owner.show();
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setFileMode(QFileDialog::AnyFile);
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    // The third argument gives the asking window; the chooser parents the dialog to it while it is
    // up.
    DialogFileChooser chooser(open, save, [&owner] { return &owner; });

    // Arms a one-shot timer that, once the dialog is up, records the name already in its name box,
    // its parent and its stay-on-top flag, then picks name in the scratch folder and accepts.
    auto choose = [&](QFileDialog& dialog, const QString& name, QString& suggested, QWidget*& parent, bool& onTop) {
        // name is copied because the caller passes a temporary that is destroyed before the timer
        // fires.
        QTimer::singleShot(0, &dialog, [&, name] {
            // fileNameEdit is the object name of the name box inside a Qt-drawn QFileDialog; when
            // it is missing, the placeholder text makes the later comparison fail visibly.
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            suggested = box != nullptr ? box->text() : QStringLiteral("<no name box>");
            parent = dialog.parentWidget();
            onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            dialog.selectFile(QDir(folder.path()).filePath(name));
            QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
        });
    };
    QString suggested;
    QWidget* parent = nullptr;
    bool onTop = false;
    choose(open, QStringLiteral("run1.REC"), suggested, parent, onTop);
    ASSERT_TRUE(chooser.ChooseFileToOpen(msg::kRecordFileFilter).has_value());
    EXPECT_EQ(parent, &owner);
    EXPECT_TRUE(onTop) << "over a window kept on top";
    // After the choice the dialog is no longer a child of the owner.
    EXPECT_EQ(open.parentWidget(), nullptr) << "given back afterwards";

    choose(save, QStringLiteral("prog1.R$S"), suggested, parent, onTop);
    ASSERT_TRUE(chooser.ChooseFileToSave(msg::kRampSoakFileFilter).has_value());
    // Empty because R$S has no last name yet; the REC name picked just before belongs to another
    // kind.
    EXPECT_EQ(suggested, QString()) << "not the record file's name";
    EXPECT_EQ(parent, &owner);

    choose(open, QStringLiteral("run2.REC"), suggested, parent, onTop);
    ASSERT_TRUE(chooser.ChooseFileToOpen(msg::kRecordFileFilter).has_value());
    // The open and save dialogs share the last name of each kind: REC suggests run1.REC from the
    // first open, and opening R$S suggests prog1.R$S, which was given to the save dialog.
    EXPECT_EQ(suggested, QStringLiteral("run1.REC"));
    choose(open, QStringLiteral("prog2.R$S"), suggested, parent, onTop);
    ASSERT_TRUE(chooser.ChooseFileToOpen(msg::kRampSoakFileFilter).has_value());
    EXPECT_EQ(suggested, QStringLiteral("prog1.R$S"));
}

// A kind of file never chosen before is looked for in the start folder given (the demo's: the home folder).
TEST_F(UserSettingsTest, AKindNeverChosenStartsInTheStartFolder) {
    QTemporaryDir start;
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    DialogFileChooser chooser(open, save);
    // SetUp cleared the settings, so no folder is saved for this kind and the start folder is the
    // one used.
    chooser.SetStartFolder(start.path());
    QString shownIn;
    QTimer::singleShot(0, &save, [&] {
        shownIn = save.directory().absolutePath();
        // Rejecting leaves the chooser with no file, as the empty optional below shows.
        save.reject();
    });
    EXPECT_FALSE(chooser.ChooseFileToSave(msg::kParameterFileFilter).has_value());
    EXPECT_EQ(shownIn, QDir(start.path()).absolutePath());
}

// The recorder's address boxes and START button, as the window names them.
struct RecorderBoxes {
    // Parent of the boxes and button, which are deleted with it.
    QWidget window;
    std::vector<QSpinBox*> boxes;
    QPushButton* start = nullptr;

    RecorderBoxes() {
        for (int c = 0; c < 10; ++c) {
            // Ten boxes named ComAddr0 to ComAddr9, each limited to 0 to 247.
            auto* box = new QSpinBox(&window);
            box->setObjectName(QStringLiteral("ComAddr%1").arg(c));
            box->setRange(0, 247);
            boxes.push_back(box);
        }
        start = new QPushButton(QStringLiteral("START"), &window);
        start->setObjectName(QStringLiteral("StartBt"));
        // Called once the boxes and button are in the window, since it is handed only the window.
        KeepRecorderAddresses(window);
    }
};

// Addresses are saved on a click of the button while it reads START; a fresh window then loads the
// ten saved values.
TEST_F(UserSettingsTest, TheRecorderOpensWithTheAddressesLastStarted) {
    {
        // Scoped so the first window is gone before the second is built; the values travel only
        // through the settings.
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
    // Box 1 was never set, so its saved 0 comes back.
    EXPECT_EQ(again.boxes[1]->value(), 0);
}

// Each saved entry is checked on its own: 3 and 7 load, while "300" (above 247), "x" (not a
// number) and "-1" (below 0) leave their boxes at 0.
TEST_F(UserSettingsTest, SavedRecorderAddressesThatAreNoAddressesAreLeftOut) {
    OpenUserSettings()->setValue(RecorderAddressesKey(),
                                 QStringList{"3", "300", "x", "-1", "0", "0", "0", "0", "0", "7"});
    RecorderBoxes boxes;
    EXPECT_EQ(boxes.boxes[0]->value(), 3);
    EXPECT_EQ(boxes.boxes[1]->value(), 0);
    EXPECT_EQ(boxes.boxes[2]->value(), 0);
    EXPECT_EQ(boxes.boxes[3]->value(), 0);
    EXPECT_EQ(boxes.boxes[9]->value(), 7);

    // Two entries for ten boxes: the list is ignored whole, not applied to the first two boxes.
    OpenUserSettings()->setValue(RecorderAddressesKey(), QStringList{"9", "9"});
    RecorderBoxes shortList;
    EXPECT_EQ(shortList.boxes[0]->value(), 0) << "a list of another length is not used";
}

}  // namespace
}  // namespace tx
