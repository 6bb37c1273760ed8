/*
 * Builds the one traffic log window and gives it an attach function that points the main window's
 * two links and the monitor's engine at the same sink. It then adds an item that opens the window
 * to a menu of each window.
 */
#include "app/qt/traffic_log_wiring.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "protocol/protocol_line.h"

namespace tx {

namespace {

void AddOpenItem(QMainWindow& window, const char* menuName, TrafficLogWindow& log) {
    QMenu* menu = window.menuBar()->findChild<QMenu*>(QLatin1String(menuName));
    // A window without that menu gets no item; nothing else changes.
    if (menu == nullptr) return;
    QAction* item = menu->addAction(QStringLiteral("TRAFFIC LOG"));
    item->setObjectName(QStringLiteral("TRAFFICLOG1"));
    item->setStatusTip(QStringLiteral("Every frame sent and received on the line"));
    QObject::connect(item, &QAction::triggered, &log, &TrafficLogWindow::Open);
}

}  // namespace

std::unique_ptr<TrafficLogWindow> InstallTrafficLog(TMainForm& form, TPMonitor& monitor, TrafficLog& log,
                                                    FileChooser& files, Prompter& prompter) {
    auto attach = [&form, &monitor](TrafficSink* sink) {
        form.ComPortMainLine().Link.SetTrafficSink(sink);
        form.ComPort1Link().SetTrafficSink(sink);
        monitor.Engine().SetTrafficSink(sink);
    };
    auto window = std::make_unique<TrafficLogWindow>(log, attach, files, prompter);
    AddOpenItem(form, "PROGRAM1", *window);
    AddOpenItem(monitor, "VIEW1", *window);
    return window;
}

}  // namespace tx
