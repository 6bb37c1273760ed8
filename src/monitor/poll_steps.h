#pragma once
// The poll steps as the engine's transaction reports name them, and the read each step sends for each
// model (the poll cycle's table; monitor/poll_cycle.h moves through it).
//
// Steps: 0 identification and 1 features, once per slot after it is switched on, its address changes or
// the selected slot is restarted; 2 to 8 the pass, each step sent to every polled slot in slot order (step
// 8 only to slots with a running program); 9 sends nothing and decides; 10 to 14 the parameter block of
// the selected slot (monitor/engine_requests.h); 20 and 21 its calibration block in service mode.
#include <optional>

#include "device/model_code.h"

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

}  // namespace tx
