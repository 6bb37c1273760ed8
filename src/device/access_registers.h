#pragma once
// The registers through which the monitor engine and the editors unlock protected writes, stream the
// memories and send level keys.
#include "device/model_code.h"

namespace tx {

// Writing the unlock code here opens the next protected write.
constexpr int UnlockRegister(ModelCode model) { return model == kModelA ? 0x471B : 0x472A; }
// Each read answers one (index, byte) pair of the parameter memory.
constexpr int MemoryRegister(ModelCode model) { return model == kModelA ? 0x472F : 0x474C; }
// Each read answers one (index, byte) pair of the ramp/soak memory.
inline constexpr int kRampMemoryRegister = 0x474D;
// First register of the ramp/soak program write (start pattern); item k goes to this + k.
inline constexpr int kRampWriteFirstRegister = 0x4767;
// Level-key register of security level 1; levels 2 and 3 follow.
inline constexpr int kLevelKeyRegister = 0x106B;

// Answers of one memory stream, and items of one ramp/soak program write.
inline constexpr int kStreamAnswers = 256;
inline constexpr int kRampWriteItems = 153;

// Writes of one parameter download of a model's table (0 for an unknown model).
constexpr int DownloadItemCount(ModelCode model) {
    return model == kModelA ? 21 : model == kModelB ? 99 : model == kModelC ? 27 : 0;
}

}  // namespace tx
