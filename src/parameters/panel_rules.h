#pragma once
// The parameter panel's layout rules for the selected device: the control-method view, the PD/I offset
// view, which controls are shown (with the menu states the same pass sets), and which are usable, with the
// "N/A" state of a model C device whose security level restricts reading.
#include "device/device_slot.h"
#include "parameters/panel_state.h"

namespace tx {

// After the control method is read: PID (and any value but 1 and 2) brings the PID group to the front,
// ON-OFF and Manual their own groups. PID shows the auto-tuning list, ON-OFF and Manual hide it; any other
// value leaves it as it is.
void ApplyControlMethodView(ParameterPanelState& panel, int controlMethod);

// After Ti is read: with Ti 0 the PD offset is in front, else the I offset.
void ApplyOffsetView(ParameterPanelState& panel, int ti);

// Which controls the model and its output arrangement have, the captions of the shared places, the
// UPLOAD and RAMP SOAK PROGRAM menu states, and the security group (model C, outside the service mode).
void ApplyVisibilityRules(ParameterPanelState& panel, const DeviceSlot& slot, bool serviceMode);

// Which controls and groups are usable. Models A and B: everything with communication write enabled.
// Model C by security level: below 4 only SV at level 2, and every value shows "N/A"; 4 SV and AT; 8 all.
void ApplyEnablingRules(ParameterPanelState& panel, const DeviceSlot& slot);

// Writing is allowed on the device: the groups of the panel are enabled.
bool WritingAllowed(const DeviceSlot& slot);

}  // namespace tx
