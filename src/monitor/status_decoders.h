#pragma once
// Decoders of the poll answers: identification (step 0), features (step 1), status (steps 2 to 8) and the
// calibration block (steps 20, 21). They work on PolledSlot with the first AnswerWordCount words of
// AnswerWords; a word the answer did not carry leaves its field as it was. They refresh the view and may
// set WantParameterRead, LockWanted and PollStep.
#include "device/model_code.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

// Sets the polled slot's model (unknown for anything but A, B or C) and shows it. The engine also calls it
// with kModelA when the identification is answered with function 0x77 or the exception 0xE7.
void ApplyIdentifiedModel(MonitorState& state, MonitorView& view, ModelCode model);

void DecodeIdentification(MonitorState& state, MonitorView& view);
void DecodeFeatures(MonitorState& state, MonitorView& view);
void DecodeStatus(MonitorState& state, MonitorView& view);
// Model A ends the calibration read at step 20: PollStep becomes 21 so that the cycle returns to step 2.
void DecodeCalibration(MonitorState& state, MonitorView& view);

// Display refreshes of the polled slot (and of the front-panel picture when it is the selected slot).
void ShowPvSv(MonitorState& state, MonitorView& view);
void ShowOutputs(MonitorState& state, MonitorView& view);
void ShowLamps(MonitorState& state, MonitorView& view);
// The security group belongs to the selected device: only the selected slot's level is shown.
void ShowSecurity(MonitorState& state, MonitorView& view);

// Step 7 on the selected model C slot: when the operator chose a level (SecurityLevelChosen) that differs
// from the device's and its key is enabled, ask for the key (password dialog) or, for All Lock, want the
// lock write. The choice is used up by this check, acted on or not.
void RunLevelCheck(MonitorState& state, MonitorView& view);

}  // namespace tx
