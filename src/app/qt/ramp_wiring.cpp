#include "app/qt/ramp_wiring.h"

#include <QAction>

namespace tx {

void InstallRampSoakEditor(TPMonitor& monitor, TRampSoak& editor) {
    QObject::connect(monitor.MenuItem(MonitorMenu::RampSoakProgram), &QAction::triggered, &editor, &TRampSoak::Open);
}

}  // namespace tx
