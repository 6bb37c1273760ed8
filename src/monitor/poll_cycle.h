#pragma once
// The monitor's poll cycle: which read each poll step sends for each model, and how the step and the
// polled slot move on after an answer.
//
// The steps and the read each one sends are in monitor/poll_steps.h.
//
// A slot whose identification gives no model letter is left out of the pass (the other slots go on being
// polled); when every connected slot is such a slot, they are identified again, so that the bus always has
// a next request and a device that turns up later is found.
#include <optional>

#include "device/model_code.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"
#include "monitor/poll_steps.h"

namespace tx {

// The slot a poll request goes to: PolledSlot at steps 0 to 8, SelectedSlot from step 10 on.
int PollAddressedSlot(const MonitorState& state);

// A slot the cycle may address: connected, and either of known model or due for identification.
bool IsPolledSlot(const MonitorState& state, int slot);

// Moves PollStep and PolledSlot on; called after each good poll answer, after the level-key write answer
// and after the fourth consecutive exception or time-out.
void AdvanceCycle(MonitorState& state, MonitorView& view);

// The answer of a parameter or calibration block read came for a device that is no longer the selected
// one: the block is left unfinished, the pass starts again, and the selected device's block is read at
// its end (or its identification first, when it is to be restarted).
void LeaveSelectedBlock(MonitorState& state, MonitorView& view);

}  // namespace tx
