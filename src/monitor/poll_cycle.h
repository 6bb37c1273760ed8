#pragma once
// The monitor's poll cycle: which read each poll step sends for each model, and how the step and the
// polled slot move on after an answer.
//
// Steps: 0 identification and 1 features, once per slot after it is switched on, its address changes or
// the selected slot is restarted; 2 to 8 the pass, each step sent to every polled slot in slot order (step
// 8 only to slots with a running program); 9 sends nothing and decides; 10 to 14 the parameter block of
// the selected slot; 20 and 21 its calibration block in service mode.
//
// A slot whose identification gives no model letter is left out of the pass (the other slots go on being
// polled); when every connected slot is such a slot, they are identified again, so that the bus always has
// a next request and a device that turns up later is found.
#include <optional>

#include "device/model_code.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

inline constexpr int kReadFunction = 3;
inline constexpr int kIdentifyFunction = 103;

inline constexpr int kStepIdentify = 0;
inline constexpr int kStepFeatures = 1;
inline constexpr int kStepPassFirst = 2;
inline constexpr int kStepProgramStatus = 8;
inline constexpr int kStepDecide = 9;
inline constexpr int kStepCalibration = 20;
inline constexpr int kStepCalibrationLinear = 21;

struct PollRead {
    int Function = kReadFunction;
    int Register = 0;
    int Count = 0;
    friend bool operator==(const PollRead&, const PollRead&) = default;
};

// The read of a poll step for a model; levelBits are the device's SecurityLevelBits (model C below 4 reads
// the short blocks). No value for reads the cycle never sends: an unknown model (except the
// identification, which is the same for all), and the parameter and calibration steps of a restricted
// model C or step 21 of model A.
std::optional<PollRead> PollRequest(int step, ModelCode model, int levelBits);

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
