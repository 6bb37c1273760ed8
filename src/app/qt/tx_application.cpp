#include "app/qt/tx_application.h"

#include <QMessageBox>

#include <exception>
#include <memory>

#include "ui/message_box_prompter.h"

namespace tx {

TxApplication::TxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TxApplication::notify(QObject* receiver, QEvent* event) {
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        // Something thrown that is no exception is reported like an exception with an empty text.
    }
    const std::unique_ptr<QMessageBox> box(
        MakeMessageBox(QMessageBox::Critical, text.toStdString(), {}, QMessageBox::Ok, activeWindow()));
    box->exec();
    return false;
}

}  // namespace tx
