/*
 * Builds QMessageBoxes over the window that asks and shows them in two ways. Ask, which
 * ShowMessage, ConfirmOkCancel and AskYesNo go through, waits in exec and deletes the box itself.
 * Tell shows the box and returns, and the box deletes itself on close. OwnerWindow picks the owner
 * for both. After a box closes, RaiseAgain brings the owner's window to the front again.
 */
#include "ui/message_box_prompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

#include "ui/fit_layout.h"

namespace tx {

namespace {

// The owner is held in a QPointer, so it arrives here as null once the owner has been deleted;
// raising and activating then act on its top-level window.
void RaiseAgain(QWidget* owner) {
    if (owner == nullptr) return;
    owner->window()->raise();
    owner->window()->activateWindow();
}

}  // namespace

QMessageBox* MakeMessageBox(int icon, const std::string& text, const std::string& caption, int buttons,
                            QWidget* owner) {
    // An empty caption gives the application's name as the title.
    const QString title = caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    // The icon and buttons are plain ints, cast back to QMessageBox's enums, so callers pass
    // QMessageBox values.
    auto* box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), title, QString::fromStdString(text),
                                QMessageBox::StandardButtons(buttons), owner);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);  // else hidden under a window kept on top
    }
    // A message box sizes itself for its text and buttons only; a window manager then cuts a longer title
    // ("F...r"). A row as wide as the title bar needs keeps it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // A spacer with zero height and fixed vertical policy is added as a new last row spanning
        // every column. It sets a minimum width without adding any height.
        grid->addItem(new QSpacerItem(TitleBarWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

QWidget* MessageBoxPrompter::OwnerWindow() const {
    // The order is the asking window, then the active modal widget, then the active window; the
    // result may still be null.
    QWidget* owner = owner_ ? owner_() : nullptr;
    if (!owner) owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    return owner;
}

int MessageBoxPrompter::Ask(int icon, const std::string& text, const std::string& caption, int buttons) {
    // Both pointers are QPointers, so a box or owner deleted while exec runs becomes null.
    // Deleting a null box does nothing.
    QPointer<QWidget> owner = OwnerWindow();
    QPointer<QMessageBox> box = MakeMessageBox(icon, text, caption, buttons, owner);
    const int answer = box->exec();
    delete box;
    RaiseAgain(owner);
    return answer;
}

void MessageBoxPrompter::ShowMessage(const std::string& text, const std::string& caption) {
    Ask(QMessageBox::NoIcon, text, caption, QMessageBox::Ok);
}

void MessageBoxPrompter::Tell(const std::string& text, const std::string& caption) {
    QPointer<QWidget> owner = OwnerWindow();
    QMessageBox* box = MakeMessageBox(QMessageBox::NoIcon, text, caption, QMessageBox::Ok, owner);
    // With WA_DeleteOnClose the box deletes itself; the lambda holds the QPointer by value, so it
    // never outlives its owner check.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [owner] { RaiseAgain(owner); });
    // The box blocks only its owner's window when there is one, and the whole application
    // otherwise.
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
}

bool MessageBoxPrompter::ConfirmOkCancel(const std::string& text, const std::string& caption) {
    // Any answer other than Ok, such as closing the box with Escape, counts as false.
    return Ask(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MessageBoxPrompter::AskYesNo(const std::string& text, const std::string& caption) {
    return Ask(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tx
