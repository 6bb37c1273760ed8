// The application may include every folder.
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/parameter_panel.h"
#include "protocol/qt/protocol_dialog.h"
