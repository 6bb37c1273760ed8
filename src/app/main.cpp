/*
 * Shows a bare, maximized main window under the application's name and runs Qt's event loop until
 * it closes.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Telva TX4300/TX4100 communication utility");
    QMainWindow window;
    window.setWindowTitle("TELVA TX4100/TX4300 SERIES COMMUNICATION UTILITY");
    window.showMaximized();
    return QApplication::exec();
}
