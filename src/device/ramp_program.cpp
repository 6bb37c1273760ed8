/*
 * Decodes a ramp/soak program from the device's parameter memory and ramp/soak memory. It converts
 * steps to and from the four-bytes-per-step layout and maps each write item to its register and
 * 16-bit word. LastStepOf and LinkOf replace out-of-range stored items, so callers never index
 * outside the program.
 */
#include "device/ramp_program.h"

#include <algorithm>

#include "device/access_registers.h"

namespace tx {

namespace {

constexpr int kPatternItemsFirst = 1;  // write item of pattern 0's max step
// Items 1 to 24 hold the three pattern rows, so step items begin at 25.
constexpr int kStepItemsFirst = 1 + 3 * kRampPatterns;

int SignedWord(int high, int low) {
    const int word = high * 256 + low;
    // This sign-extends the word: bytes 0xFF 0xF6 form 65526, which is stored as -10.
    return word >= 0x8000 ? word - 0x10000 : word;
}

}  // namespace

int LastStepOf(const RampSoakProgram& program, int pattern) {
    if (!IsPattern(pattern)) return -1;
    const int maxStep = program.MaxStep[static_cast<std::size_t>(pattern)];
    // A stored max step of 9 or of -1 runs all eight steps, so the result is 7.
    return maxStep >= 0 && maxStep < kRampStepsPerPattern ? maxStep : kRampStepsPerPattern - 1;
}

int LinkOf(const RampSoakProgram& program, int pattern) {
    if (!IsPattern(pattern)) return kProgEndLink;
    const int link = program.LinkPattern[static_cast<std::size_t>(pattern)];
    return IsPattern(link) ? link : kProgEndLink;
}

RampSoakProgram DecodeProgram(const std::uint8_t* parameterMemory, const std::uint8_t* rampMemory) {
    RampSoakProgram program;
    // Both buffers need 256 bytes: pattern items are read up to offset 255 and steps up to byte
    // 255.
    program.StartPattern = parameterMemory[kStartPatternOffset];
    for (std::size_t p = 0; p < kRampPatterns; ++p) {
        program.MaxStep[p] = parameterMemory[kMaxStepOffset + p];
        program.LoopCount[p] = parameterMemory[kLoopCountOffset + p];
        program.LinkPattern[p] = parameterMemory[kLinkOffset + p];
    }
    TakeStepBytes(program, rampMemory);
    return program;
}

void TakeStepBytes(RampSoakProgram& program, const std::uint8_t* rampMemory) {
    for (std::size_t k = 0; k < kRampSteps; ++k) {
        const std::uint8_t* step = rampMemory + 4 * k;
        program.SetValue[k] = SignedWord(step[0], step[1]);
        // Time is taken unsigned, so 0xFFFF stays 65535 minutes.
        program.Time[k] = step[2] * 256 + step[3];
    }
}

std::array<std::uint8_t, kRampMemoryBytes> StepBytes(const RampSoakProgram& program) {
    std::array<std::uint8_t, kRampMemoryBytes> bytes{};
    for (std::size_t k = 0; k < kRampSteps; ++k) {
        const int setValue = program.SetValue[k] & 0xFFFF;
        const int time = program.Time[k] & 0xFFFF;
        bytes[4 * k] = static_cast<std::uint8_t>(setValue >> 8);
        bytes[4 * k + 1] = static_cast<std::uint8_t>(setValue & 0xFF);
        bytes[4 * k + 2] = static_cast<std::uint8_t>(time >> 8);
        bytes[4 * k + 3] = static_cast<std::uint8_t>(time & 0xFF);
    }
    return bytes;
}

RampWriteItem WriteItem(const RampSoakProgram& program, int n) {
    // An out-of-range n is clamped to the first or last item instead of reading outside the
    // arrays.
    n = std::clamp(n, 0, kRampWriteItems - 1);
    int value = program.StartPattern;
    if (n >= kStepItemsFirst) {
        const auto k = static_cast<std::size_t>((n - kStepItemsFirst) / 2);
        // For example, n = 28 gives k = (28 - 25) / 2 = 1 with an odd remainder, so Time[1] goes
        // to register 0x4767 + 28.
        value = (n - kStepItemsFirst) % 2 == 0 ? program.SetValue[k] : program.Time[k];
    } else if (n >= kPatternItemsFirst) {
        const int item = n - kPatternItemsFirst;
        const auto p = static_cast<std::size_t>(item % kRampPatterns);
        const int group = item / kRampPatterns;
        value = group == 0 ? program.MaxStep[p] : group == 1 ? program.LoopCount[p] : program.LinkPattern[p];
    }
    // Masking sends a negative set value as its two's complement word, for example -10 as 0xFFF6.
    return RampWriteItem{kRampWriteFirstRegister + n, value & 0xFFFF};
}

}  // namespace tx
