#pragma once
// The traffic log of the whole program: one ring for the lines of all three tools (only one holds the line
// at a time), a window that attaches it while open, and the items that open the window: PROGRAM > TRAFFIC
// LOG in the main window and VIEW > TRAFFIC LOG in the monitor.
#include <memory>

#include "app/qt/main_window.h"
#include "app/qt/traffic_log_window.h"
#include "monitor/qt/monitor_window.h"

namespace tx {

// `log` outlives the window; the window must go before the two windows whose links it attaches to.
std::unique_ptr<TrafficLogWindow> InstallTrafficLog(TMainForm& form, TPMonitor& monitor, TrafficLog& log,
                                                    FileChooser& files, Prompter& prompter);

}  // namespace tx
