#include "monitor/panel_visibility.h"

namespace tx {

void SetCalibrationControls(MonitorState& state, MonitorView& view, bool on) {
    // The controls belong to the selected device, which is also the polled one while the calibration
    // block is read.
    const bool modelA = IsSlotIndex(state.SelectedSlot) && SlotAt(state, state.SelectedSlot).Model == kModelA;
    state.ServiceControlsShown = on;
    view.ShowCalibrationControls(on, on && !modelA);
}

void RevealParameterPanel(MonitorState& state, MonitorView& view) {
    if (state.ParameterPanelShown || state.TrendViewActive) return;
    state.ParameterPanelShown = true;
    view.ShowParameterPanel();
}

}  // namespace tx
