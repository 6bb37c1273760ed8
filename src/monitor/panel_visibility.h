#pragma once
// Showing and hiding the parts of the parameter panel that the engine, the cycle and the decoders share.
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

// Shows or hides the calibration controls and remembers it in ServiceControlsShown. The model B/C-only
// controls stay hidden for a model A device.
void SetCalibrationControls(MonitorState& state, MonitorView& view, bool on);

// Makes the parameter panel visible the first time the selected device's parameters are known, unless the
// trend view is in front.
void RevealParameterPanel(MonitorState& state, MonitorView& view);

}  // namespace tx
