#include "parameters/panel_state.h"

namespace tx {

ParameterPanelState::ParameterPanelState()
    : Place1Caption(InfoOf(Control::HeatCool).Caption), Place2Caption(InfoOf(Control::ComWrite).Caption),
      FirmwareCaption("Firmware Version") {
    GroupEnabled.fill(true);
    for (const ControlInfo& info : AllControls()) {
        ControlState& control = (*this)[info.Id];
        if (IsList(info)) control.Text.clear();
        // Hidden until the service mode shows them, or while another control holds their place.
        control.Visible = !IsCalibrationControl(info.Id) && info.Id != Control::Out1Sel &&
                          info.Id != Control::Out2Sel && info.Id != Control::ProgDisp;
    }
}

int ItemFor(Control control, int value) { return value >= 0 && value < ItemCount(control) ? value : kNoItem; }

}  // namespace tx
