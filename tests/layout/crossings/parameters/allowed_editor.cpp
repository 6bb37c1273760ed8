// What a tool may include.
#include "parameters/allowed_editor.h"

#include "core/app_state.h"
#include "device/register_map.h"
#include "gtest/gtest.h"
#include "link/serial_link.h"
#include "monitor/editor_hooks.h"
#include "monitor/monitor_engine.h"
#include "allowed_local.h"
