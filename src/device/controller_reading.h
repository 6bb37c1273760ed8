#pragma once
// What one controller last said about itself: the values its poll answers carry, as a plain value. The
// monitor engine keeps one per slot and is its only writer; the window, txcli and the publisher read it.
#include "device/model_code.h"

namespace tx {

inline constexpr int kUnknownCode = 255;    // LedStatus / ComWriteEnabled not known yet
inline constexpr int kTenthsRounded = 255;  // DecimalPoint: tenths shown rounded to whole units

// The program status of a running ramp/soak program (register 0x4762 on, five words).
struct ProgramStatusWords {
    int Count = 0;  // words the answer carried; 0: none read
    int Mode = 0;   // W0: 0 pattern-step, 1 SV, 2 time left
    int Seconds = 0;  // W1
    int Minutes = 0;  // W2
    int Step = 0;     // W3
    int Pattern = 0;  // W4

    friend bool operator==(const ProgramStatusWords&, const ProgramStatusWords&) = default;
};

// Register words are kept as non-negative integers 0..65535.
struct ControllerReading {
    ModelCode Model = kModelUnknown;
    int DecimalPoint = 1;  // 0..3 decimals, or kTenthsRounded
    int OutputMode = 0;    // bit 0: output 1 cools (bit 1: output 2 cools, model C)
    int Out1Kind = 0;      // model C: 0 heating, 1 cooling, 2 alarm output
    int Out2Kind = 0;
    int ComWriteEnabled = kUnknownCode;
    int PvRaw = 0;
    int SvRaw = 0;
    int PvStatus = 0;    // 0: PV valid; else the input status (low 4 bits)
    int Out1Tenths = 0;  // 0..1000 = 0.0..100.0 %
    int Out2Tenths = 0;
    int LedStatus = kUnknownCode;  // lamp byte as the device sent it (model A not yet normalised)
    int FirmwareVersion = 0;       // high byte major, low byte minor
    int ColdJunctionRaw = 0;
    int VoltageRaw = 0;
    int ProgramSvRaw = 0;
    int AutoTuneState = 0;  // as last seen on the selected slot
    int RunState = 0;       // as last seen on the selected slot
    bool SecurityKnown = false;  // model C: the security word has been read
    int SecurityLevelBits = 0;   // model C: 8 Unlock All, 4 Read All SV,AT, 2 PV,SV, 1 All Lock
    int KeyEnableBits = 0;       // model C: bit 0..2 = level 1..3 key enabled
    int ProgramStatusWanted = 0;  // non-zero: a program runs, its status is polled
    ProgramStatusWords Program;

    friend bool operator==(const ControllerReading&, const ControllerReading&) = default;
};

// Heat/cool arrangement (OutputMode) of a model C device from its output kinds (0 heating, 1 cooling,
// 2 alarm): bit 0 output 1 cools, bit 1 output 2 cools.
constexpr int ModelCOutputMode(int out1Kind, int out2Kind) {
    return (out1Kind < 2 ? out1Kind : 0) | (out2Kind < 2 ? 2 * out2Kind : 0);
}

// Model C whose security level lets only PV, SV and the lamps be read.
constexpr bool IsRestrictedModelC(const ControllerReading& reading) {
    return reading.Model == kModelC && reading.SecurityLevelBits < 4;
}

}  // namespace tx
