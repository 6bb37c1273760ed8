// What a tool may include.
#include "parameters/allowed_editor.h"

#include "core/app_state.h"
#include "device/register_map.h"
#include "gtest/gtest.h"
#include "link/serial_link.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_answer.h"
#include "monitor/monitor_display.h"
#include "monitor/monitor_view.h"
#include "allowed_local.h"
