#pragma once
// One of the four device slots of the monitor: the controller's reading and what the engine keeps about
// the slot.
#include <cstdint>

#include "device/controller_reading.h"

namespace tx {

inline constexpr int kSlotCount = 4;
inline constexpr int kNoSlot = 255;       // SelectedSlot when no slot is selected

struct DeviceSlot : ControllerReading {
    // --- the engine's part ---
    int Address = 1;  // bus address 1..247, from the slot's spin edit
    bool Connected = false;
    bool NeedsIdentify = false;
    std::uint32_t ExecCount = 0;
    std::uint32_t ErrorCount = 0;
    // Good answers in a row that came only for a request sent again after its time-out.
    int LateAnswers = 0;
    // Answers in a row that were none of the request's (another address, a stray byte, a wrong length).
    int Misfits = 0;

    // The lamp byte last shown; kUnknownCode makes the next lamp byte be shown (a new selection).
    int LampsShown = kUnknownCode;
};

}  // namespace tx
