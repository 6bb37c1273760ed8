#pragma once
// One of the four device slots of the monitor: what the engine keeps about the slot and the values the
// status decoders took from its answers.
#include <cstdint>

#include "device/model_code.h"

namespace tx {

inline constexpr int kSlotCount = 4;
inline constexpr int kNoSlot = 255;       // SelectedSlot when no slot is selected
inline constexpr int kUnknownCode = 255;  // LedStatus / ComWriteEnabled not known yet
inline constexpr int kTenthsRounded = 255;  // DecimalPoint: tenths shown rounded to whole units

struct DeviceSlot {
    // --- the engine's part ---
    int Address = 1;  // bus address 1..247, from the slot's spin edit
    bool Connected = false;
    bool NeedsIdentify = false;
    ModelCode Model = kModelUnknown;
    int SecurityLevelBits = 0;  // model C: one-hot 8 Unlock All, 4 Read All SV/AT, 2 PV/SV, 1 All Lock
    int KeyEnableBits = 0;      // model C: bit 0..2 = level 1..3 key enabled
    int ProgramStatusWanted = 0;  // non-zero: poll the program status (step 8)
    std::uint32_t ExecCount = 0;
    std::uint32_t ErrorCount = 0;
    // Good answers in a row that came only for a request sent again after its time-out.
    int LateAnswers = 0;
    // Answers in a row that were none of the request's (another address, a stray byte, a wrong length).
    int Misfits = 0;

    // --- decoded values (register words are kept as non-negative integers 0..65535) ---
    int DecimalPoint = 1;  // 0..3 decimals, or kTenthsRounded
    int OutputMode = 0;    // bit 0: output 1 cools (bit 1: output 2 cools, model C)
    int Out1Kind = 0;      // model C: 0 heating, 1 cooling, 2 alarm output
    int Out2Kind = 0;
    int ComWriteEnabled = kUnknownCode;
    int PvRaw = 0;
    int SvRaw = 0;
    int PvStatus = 0;  // 0: PV valid; else the input status (low 4 bits)
    int Out1Tenths = 0;  // 0..1000 = 0.0..100.0 %
    int Out2Tenths = 0;
    int LedStatus = kUnknownCode;  // lamp byte as the device sent it (model A not yet normalised)
    int FirmwareVersion = 0;       // high byte major, low byte minor
    int ColdJunctionRaw = 0;
    int VoltageRaw = 0;
    int ProgramSvRaw = 0;
    int AutoTuneState = 0;
    int RunState = 0;
};

// Heat/cool arrangement (OutputMode) of a model C device from its output kinds (0 heating, 1 cooling,
// 2 alarm): bit 0 output 1 cools, bit 1 output 2 cools.
constexpr int ModelCOutputMode(int out1Kind, int out2Kind) {
    return (out1Kind < 2 ? out1Kind : 0) | (out2Kind < 2 ? 2 * out2Kind : 0);
}

// Model C whose security level lets only PV, SV and the lamps be read.
constexpr bool IsRestrictedModelC(const DeviceSlot& slot) {
    return slot.Model == kModelC && slot.SecurityLevelBits < 4;
}

}  // namespace tx
