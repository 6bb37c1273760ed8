/*
 * Carries out the monitor window's own commands by reading or changing MonitorState and telling
 * MonitorView what to paint; nothing here talks to a device. The two view switches share
 * TrendViewActive: the SETTING view clears it, so the next switch to PV RECORD redraws the chart
 * once.
 */
#include "monitor/window_rules.h"

#include <algorithm>

#include "core/message_texts.h"

namespace tx {

namespace {

constexpr char kProbeIn[] = "probe in";
constexpr char kProbeOut[] = "probe out";

}  // namespace

void ClearSlotCounters(MonitorState& state, MonitorView& view, int slot) {
    // The index is checked before SlotAt, so a bad index clears no counts and repaints nothing.
    if (!IsSlotIndex(slot)) return;
    DeviceSlot& device = SlotAt(state, slot);
    device.ExecCount = 0;
    device.ErrorCount = 0;
    view.ShowExecCount(slot, 0);
    view.ShowErrorCount(slot, 0);
    // The scan runs after this slot's counts are zeroed, so the cleared slot already counts as
    // error-free.
    const bool errorsLeft = std::any_of(state.Slots.begin(), state.Slots.end(),
                                        [](const DeviceSlot& other) { return other.ErrorCount != 0; });
    if (!errorsLeft) view.ShowErrorLine(msg::kNoError, colour::kGreen);
}

void ShowSettingView(MonitorState& state, MonitorView& view) {
    view.ShowLowerView(LowerView::Setting);
    // Only a model C device shows its security group here; on the others it stays as it is.
    if (IsSlotIndex(state.SelectedSlot) && SlotAt(state, state.SelectedSlot).Model == kModelC) {
        view.SetSecurityPanelVisible(true);
    }
    view.SetMenuChecked(MonitorMenu::Setting, true);
    view.SetMenuChecked(MonitorMenu::PvRecord, false);
    state.TrendViewActive = false;
}

void ShowTrendView(MonitorState& state, MonitorView& view) {
    view.ShowLowerView(LowerView::Trend);
    view.SetSecurityPanelVisible(false);
    view.SetMenuChecked(MonitorMenu::Setting, false);
    view.SetMenuChecked(MonitorMenu::PvRecord, true);
    // The view, the menu checks and the security panel are still set on every call; only the
    // redraw is skipped.
    if (state.TrendViewActive) return;  // the chart on show is the current one
    state.TrendViewActive = true;
    view.RedrawTrend();
}

bool TakeDiagnosticsCode(const std::string& code, MonitorView& view) {
    // The comparison is exact and case-sensitive: "Probe in" counts as another code and returns
    // false.
    if (code == kProbeIn) {
        view.ShowDiagnostics(true);
    } else if (code == kProbeOut) {
        view.ShowDiagnostics(false);
    } else {
        return false;
    }
    return true;
}

void TrendSecond(const MonitorState& state, MonitorView& view) {
    // With no connected slot, this second takes no sample.
    if (state.ConnectedCount == 0) {
        view.StopTrendTimer();
        return;
    }
    view.SampleTrend();
}

std::string CloseDuringTransferQuestion(const TransferStanding& standing) {
    // Slot is zero-based and shown one-based: slot 2 becomes the prefix followed by "3".
    const std::string device = std::string(msg::kDevicePrefix) + std::to_string(standing.Slot + 1);
    std::string what;
    switch (standing.Kind) {
        case TransferKind::Upload: what = device + " is being uploaded"; break;
        case TransferKind::Download: what = device + " is being written"; break;
        // A broadcast names no device, so Slot is not used for it.
        case TransferKind::Broadcast: what = "Every controller on the line is being written"; break;
        case TransferKind::RampRead: what = "The ramp/soak program of " + device + " is being read"; break;
        case TransferKind::RampWrite: what = "The ramp/soak program of " + device + " is being written"; break;
    }
    // Done and Of are printed as given: Done 5 and Of 21 give ": 5 of 21 items" followed by the
    // closing suffix.
    return what + ": " + std::to_string(standing.Done) + " of " + std::to_string(standing.Of) + " items" +
           msg::kStopAndCloseSuffix;
}

}  // namespace tx
