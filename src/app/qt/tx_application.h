#pragma once
// The application object: an exception that escapes an event handler is shown in an error box and the
// program goes on, as the message loop of the utility has always done.
#include <QApplication>

namespace tx {

class TxApplication : public QApplication {
    Q_OBJECT
public:
    TxApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tx
