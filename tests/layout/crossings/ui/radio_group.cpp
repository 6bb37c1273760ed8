// The monitor's interface is open to the tools only, not to the layers below them.
#include "monitor/monitor_engine.h"
