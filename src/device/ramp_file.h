#pragma once
// The ramp/soak table file (.R$S), exactly 285 bytes: max steps, loop counts and links of the eight
// patterns (one byte each), the 64 steps in the layout of the device's ramp/soak memory, the start pattern,
// and the signature 0x55 0xAA 0x12 0x34. Numbers are stored as their low 8 or 16 bits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/ramp_program.h"

namespace tx {

inline constexpr int kRampFileSize = 285;
using RampFileBytes = std::array<std::uint8_t, kRampFileSize>;

RampFileBytes EncodeRampFile(const RampSoakProgram& program);
// The program of a file's bytes; nothing unless they are 285 and end in the signature.
std::optional<RampSoakProgram> DecodeRampFile(const std::uint8_t* bytes, std::size_t size);

enum class RampFileRead {
    Loaded,
    CannotRead,    // no such file, not a plain file, or it could not be read
    NotATable,     // not 285 bytes, or without the signature
};

RampFileRead ReadRampFile(const std::string& path, RampSoakProgram& program);
// The file at `path` is replaced only by a complete new one: false when it cannot be written, and a file
// already there is then left as it was.
bool WriteRampFile(const std::string& path, const RampSoakProgram& program);

}  // namespace tx
