// What a tool may include.
#include "parameters/allowed_editor.h"

#include <QWidget>

#include "core/app_state.h"
#include "device/register_map.h"
#include "gtest/gtest.h"
#include "link/serial_link.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_parameter_panel.h"
#include "monitor/monitor_view.h"
#include "ui/scaled_layout.h"
#include "allowed_local.h"
