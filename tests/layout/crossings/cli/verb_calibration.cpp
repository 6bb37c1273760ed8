// The command line reaching past the monitor's public headers into its state and its cycle.
#include "monitor/monitor_state.h"
#include "monitor/poll_cycle.h"
