#pragma once
// The hidden code box's service code and the two device commands of the PV tuning group.
//
// The service code (a setting, compared exactly) puts the monitor into its service mode for a model C
// device or one whose communication write is enabled: the parameter reads then go on with the unlock write
// and the calibration block. Any other text (the diagnostics codes aside, which the window handles) ends
// the service mode and hides the calibration controls at once.
#include <string_view>

#include "monitor/engine_requests.h"
#include "parameters/write_rules.h"

namespace tx {

enum class CodeOutcome {
    ServiceModeOn,   // the service code, taken
    Unchanged,       // the service code for a device that may not enter the service mode (or none)
    ServiceModeOff,  // any other text
};

CodeOutcome EnterCode(std::string_view text, std::string_view serviceCode, const DeviceRoster& state,
                      EngineRequests& requests);

// The restore-default and clear-PV-adjustment commands (ClearBt1, ClearBt2).
enum class DeviceCommand { RestoreDefault, ClearPvAdjust };

// The confirmation each command asks first.
const char* CommandQuestion(DeviceCommand command);

// After the confirmation: the unlock write, then the unlock code to the command register, for a model C
// device or one whose communication write is enabled. Otherwise nothing is sent and nothing is shown.
WriteDecision CommandRule(const WriteContext& device, DeviceCommand command, int unlockCode);

}  // namespace tx
