#pragma once
// A controller's ramp/soak program: eight patterns of up to eight steps, the pattern it starts with, and
// for each pattern its last step, its repeat count and the pattern that follows it. Where its items live
// in the device: the parameter memory holds the pattern items, the 256-byte ramp/soak memory the steps,
// and 153 registers from 0x4767 take all of them, one write each.
//
// Items are kept as they came (from a device, a file or the editor): a start pattern, max step or link out
// of its range is kept and shown raw, and the helpers below never let it index outside the program.
#include <array>
#include <cstdint>

#include "device/parameter_image.h"

namespace tx {

inline constexpr int kRampPatterns = 8;
inline constexpr int kRampStepsPerPattern = 8;
inline constexpr int kRampSteps = kRampPatterns * kRampStepsPerPattern;
inline constexpr int kProgEndLink = 8;         // the link that ends the program
inline constexpr int kMaxLoopCount = 99;
inline constexpr int kMaxStepMinutes = 900;    // 15:00
inline constexpr int kRampMemoryBytes = 256;   // 4 bytes a step: set value, then minutes, high byte first

// Offsets of the pattern items in the parameter memory.
inline constexpr int kStartPatternOffset = 231;
inline constexpr int kMaxStepOffset = 232;    // + pattern
inline constexpr int kLoopCountOffset = 240;  // + pattern
inline constexpr int kLinkOffset = 248;       // + pattern

struct RampSoakProgram {
    int StartPattern = 0;
    std::array<int, kRampPatterns> MaxStep{};
    std::array<int, kRampPatterns> LoopCount{};
    std::array<int, kRampPatterns> LinkPattern{};
    std::array<int, kRampSteps> SetValue{};  // signed tenths
    std::array<int, kRampSteps> Time{};      // minutes
    friend bool operator==(const RampSoakProgram&, const RampSoakProgram&) = default;
};

// The 260-byte copy of the ramp/soak memory: the 256 memory bytes, then the model letter, the firmware
// version and a check byte of the device it was read from, laid out as the parameter image's trailer.
using RampSoakBlock = ParameterImage;

constexpr int StepIndex(int pattern, int step) { return kRampStepsPerPattern * pattern + step; }
constexpr bool IsPattern(int pattern) { return pattern >= 0 && pattern < kRampPatterns; }

// Steps 0 to this run in the pattern: its max step, or all eight for a max step out of range (none, -1, for
// a pattern number out of range).
int LastStepOf(const RampSoakProgram& program, int pattern);
// The pattern after `pattern`; a link (or pattern number) out of range ends the program like kProgEndLink.
int LinkOf(const RampSoakProgram& program, int pattern);

// The program as read: pattern items from the parameter memory (bytes 231 to 255), steps from the
// ramp/soak memory (set values sign-extended from 16 bits).
RampSoakProgram DecodeProgram(const std::uint8_t* parameterMemory, const std::uint8_t* rampMemory);

// Steps from (and to) the ramp/soak memory layout; a value goes in as its low 16 bits.
void TakeStepBytes(RampSoakProgram& program, const std::uint8_t* rampMemory);
std::array<std::uint8_t, kRampMemoryBytes> StepBytes(const RampSoakProgram& program);

// Item n (0 to 152) of the program write: register 0x4767 + n and its value as a 16-bit word. Items: 0 start
// pattern; 1-8 max steps; 9-16 loop counts; 17-24 links; then per step k its set value (25 + 2k) and its time
// (26 + 2k).
struct RampWriteItem {
    int Register = 0;
    int Value = 0;
};
RampWriteItem WriteItem(const RampSoakProgram& program, int n);

}  // namespace tx
