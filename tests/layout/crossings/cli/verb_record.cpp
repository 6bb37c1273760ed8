// The command line reaching for a window.
#include "recorder/recorder_window.h"
