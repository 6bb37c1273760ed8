#pragma once
#include "monitor/monitor_state.h"
