#pragma once
// PARAMETERS > RAMP SOAK PROGRAM of the monitor window shows the ramp/soak editor.
#include "monitor/qt/monitor_window.h"
#include "ramp/qt/ramp_soak_window.h"

namespace tx {

void InstallRampSoakEditor(TPMonitor& monitor, TRampSoak& editor);

}  // namespace tx
