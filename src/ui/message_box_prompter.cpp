#include "ui/message_box_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tx {

namespace {

int Ask(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
        QMessageBox::StandardButtons buttons) {
    const QString title =
        caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    QMessageBox box(icon, title, QString::fromStdString(text), buttons, QApplication::activeWindow());
    return box.exec();
}

}  // namespace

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
