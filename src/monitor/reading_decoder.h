#pragma once
// Pure decoders of the poll answers: the controller's reading before an answer, the poll step and the
// answer's words give its reading after it. A word the answer did not carry leaves its field as it was.
// No shared state; the engine stores the result and decides what to show and what to read next.
#include <optional>
#include <span>
#include <string>

#include "device/controller_reading.h"
#include "device/model_code.h"
#include "monitor/monitor_display.h"

namespace tx {

// The reading after one status answer, and what the answer says beyond the reading.
struct StepReading {
    ControllerReading Reading;
    // Steps 4 and 6 of models A and B: bit 0 of the flag byte is clear, the device's parameters changed.
    bool ParametersChanged = false;
};

// Step 0: the model from the identification words (unknown for anything but A, B or C).
ModelCode ModelFromIdentification(std::span<const int> words);

// Steps 1 to 8 for a controller of before.Model (steps 2 to 8 need a known model; other steps change
// nothing). AutoTuneState and RunState take the words as seen; the engine keeps them for the selected slot.
StepReading DecodeStep(const ControllerReading& before, int step, std::span<const int> words);

// Steps 20 and 21 (the calibration block): the values after the answer; `complete` is set when the block
// is read to its end (model A at step 20, models B and C at step 21).
CalibrationDisplay DecodeCalibrationStep(const CalibrationDisplay& before, ModelCode model, int step,
                                         std::span<const int> words, bool* complete = nullptr);

// --- what a reading says, as the monitor shows it ---
std::string PvText(const ControllerReading& reading);  // the value, or the input's status text
std::string SvText(const ControllerReading& reading);
// The program status text (ProgramSvRaw in service mode for mode 1); none when the answer lacked its words.
std::optional<std::string> ProgramText(const ControllerReading& reading, bool serviceMode);
// Model A reports its lamp byte in another bit order: new bit 1 = old bit 4, new bit 4 = old bit 5,
// new bit 3 = old bit 2, new bit 2 = old bit 3; bits 0, 5, 6 and 7 stay; old bit 1 is dropped.
int NormaliseModelALamps(int lampByte);
// The lamp byte in the common bit order (model A normalised); 0 while no lamp byte was read.
int LampBits(const ControllerReading& reading);
bool AlarmOn(const ControllerReading& reading, int alarm);  // alarm 1, 2 or 3
const char* UnitText(const ControllerReading& reading);     // "C", "F" or "EU"
// Which output levels the controller has (and lets be read).
bool HasOutput1(const ControllerReading& reading);
bool HasOutput2(const ControllerReading& reading);

}  // namespace tx
