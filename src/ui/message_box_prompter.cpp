#include "ui/message_box_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace tx {

int MessageBoxPrompter::Ask(int icon, const std::string& text, const std::string& caption, int buttons) {
    const QString title =
        caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    QPointer<QWidget> owner = owner_ ? owner_() : nullptr;
    if (!owner) owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, QString::fromStdString(text),
                    QMessageBox::StandardButtons(buttons), owner);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);  // else hidden under a window kept on top
    }
    const int answer = box.exec();
    if (owner) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
    return answer;
}

void MessageBoxPrompter::ShowMessage(const std::string& text, const std::string& caption) {
    Ask(QMessageBox::NoIcon, text, caption, QMessageBox::Ok);
}

bool MessageBoxPrompter::ConfirmOkCancel(const std::string& text, const std::string& caption) {
    return Ask(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MessageBoxPrompter::AskYesNo(const std::string& text, const std::string& caption) {
    return Ask(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tx
