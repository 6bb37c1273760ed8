#pragma once
// Decoding of the parameter block (read steps 10 to 14) of the selected device: the words go through the
// register map into the ParameterBuffer and the slot's values, the lock status, decimal point and output
// mode rules are applied, and the panel controls that each step shows are refreshed.
#include "device/parameter_buffer.h"
#include "monitor/engine_requests.h"
#include "parameters/panel_state.h"

namespace tx {

// Applies the answer of one parameter block read (steps 10..14) of the selected `device`; words the answer
// did not carry leave their fields as they were. Returns true after step 14, when the visibility and enabling
// rules have been applied as well (the caller then refreshes the menus and the panel is revealed).
bool DecodeParameterStep(const ParameterBlockAnswer& answer, DeviceSlot& device, ParameterBuffer& buffer,
                         ParameterPanelState& panel);

// Lock status list item from a model A lock code: code / 15 + (code mod 10) / 2 (4 gives Not SV).
int ModelALockStatus(int code);
// From a model B lock code: code / 10 + code mod 10, so that 0, 1 and 11 give Normal, Lock All, Not SV.
int ModelBLockStatus(int code);
// Model C from its security level bits: Lock All at bit 0, Not SV at bit 1 or 2, else Normal.
int ModelCLockStatus(int securityLevelBits);

// The text or item a control shows for the buffer and the slot's values.
void ShowControlValue(ParameterPanelState& panel, Control control, const ParameterBuffer& buffer,
                      const DeviceSlot& slot);

}  // namespace tx
