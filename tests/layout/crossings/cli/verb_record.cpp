// The command line reaching for a window.
#include "recorder/qt/recorder_window.h"
