#include "app/qt/tx_application.h"

#include <QMessageBox>

#include <exception>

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
    QMessageBox::critical(activeWindow(), applicationName(), text);
    return false;
}

}  // namespace tx
