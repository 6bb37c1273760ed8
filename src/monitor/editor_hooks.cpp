#include "monitor/editor_hooks.h"

#include "device/access_registers.h"

namespace tx {

void EditorHooks::StoreUploadByte(MonitorState& state, int /*offset*/, int /*content*/) {
    if (++state.UploadCount >= kStreamAnswers) state.UploadRunning = false;
}

void EditorHooks::StoreRampByte(MonitorState& state, int /*offset*/, int /*content*/) {
    if (++state.RampReadCount >= kStreamAnswers) state.RampReadRunning = false;
}

void EditorHooks::BuildDownloadStep(MonitorState& state) {
    // No download plan is attached: there is nothing to write.
    state.DownloadRunning = false;
    state.BroadcastRunning = false;
}

void EditorHooks::DownloadStepDone(MonitorState& state) {
    const ModelCode model =
        IsSlotIndex(state.SelectedSlot) ? SlotAt(state, state.SelectedSlot).Model : kModelUnknown;
    if (++state.DownloadIndex < DownloadItemCount(model)) return;
    state.DownloadRunning = false;
    state.BroadcastRunning = false;
    state.WantParameterRead = true;
}

void EditorHooks::BuildRampWriteStep(MonitorState& state) {
    // No ramp/soak program is attached: there is nothing to write.
    state.RampWriteRunning = false;
}

void EditorHooks::RampWriteStepDone(MonitorState& state) {
    if (++state.RampWriteCount >= kRampWriteItems) state.RampWriteRunning = false;
}

void EditorHooks::DecodeParameterBlock(MonitorState& /*state*/, MonitorView& /*view*/) {}

}  // namespace tx
