// A tool reaching into another tool's internals.
#include "monitor/pv_trend.h"
