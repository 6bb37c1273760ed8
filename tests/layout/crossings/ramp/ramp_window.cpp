// A tool reaches the monitor only through its request interface, view interface and panel seam: the
// engine itself and its state are the monitor's own.
#include "monitor/monitor_engine.h"
#include "monitor/monitor_state.h"
