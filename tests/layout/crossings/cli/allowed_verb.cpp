// The command line runs a tool's engine without its window.
#include "recorder/recorder_engine.h"
#include "core/qt/image_canvas.h"
#include "link/qt/device_port.h"
