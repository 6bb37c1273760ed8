#pragma once
// The 260-byte copy of a controller's parameter memory that upload, download and the backup file share:
// the 256 memory bytes as the device keeps them, then the model letter, the firmware version (major,
// minor) of the device it came from, and a check byte over those three.
#include <array>
#include <cstdint>
#include <string>

#include "device/model_code.h"

namespace tx {

inline constexpr int kImageMemoryBytes = 256;
inline constexpr int kImageSize = 260;
inline constexpr int kImageModelOffset = 256;
inline constexpr int kImageMajorOffset = 257;
inline constexpr int kImageMinorOffset = 258;
inline constexpr int kImageCheckOffset = 259;

struct ParameterImage {
    std::array<std::uint8_t, kImageSize> Bytes{};

    // The byte at `offset`; 0 outside the image.
    int Byte(int offset) const;
    // The big-endian word of the bytes at `offset` and `offset` + 1.
    int Word(int offset) const { return Byte(offset) * 256 + Byte(offset + 1); }
    // Stores a memory byte; an offset outside the 256 memory bytes changes nothing.
    void StoreMemoryByte(int offset, int content);
    void Clear() { Bytes.fill(0); }
};

// Fills bytes 256 to 259 for a set read from a device of this model and firmware version.
void CompleteTrailer(ParameterImage& image, ModelCode model, int firmwareVersion);
// Byte 259 is the sum of bytes 256 to 258, modulo 256.
bool TrailerIsConsistent(const ParameterImage& image);

// The nine-character name of the set in messages, e.g. "TXB V3.12": the series of the model letter, the
// major version as one digit and the minor version as two (its high and low four bits).
std::string ParameterTitle(const ParameterImage& image);

}  // namespace tx
