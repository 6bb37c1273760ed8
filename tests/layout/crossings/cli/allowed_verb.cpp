// The command line runs a tool's engine without its window.
#include "recorder/recorder_engine.h"
#include "link/qt/device_port.h"
