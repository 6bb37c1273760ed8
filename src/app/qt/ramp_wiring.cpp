/*
 * Connects the monitor's RAMP SOAK PROGRAM action to the editor's Open, and passes on device-list
 * changes to its editor.
 */
#include "app/qt/ramp_wiring.h"

#include <QAction>

namespace tx {

void InstallRampSoakEditor(TPMonitor& monitor, TRampSoak& editor) {
    QObject::connect(monitor.MenuItem(MonitorMenu::RampSoakProgram), &QAction::triggered, &editor, &TRampSoak::Open);
    QObject::connect(&monitor, &TPMonitor::DevicesChanged, &editor, [&editor] { editor.Editor().DevicesChanged(); });
}

}  // namespace tx
