/*
 * Builds one constexpr table per model at compile time, each entry naming a register, an image
 * offset and the rule that turns the image into the value. PlanStep picks an entry and computes
 * its value from the image through ValueOf. NextDownloadIndex is the only place where steps are
 * skipped, so a caller walking a download must advance through it and not by index + 1. An unknown
 * model gets an empty table and so zero steps.
 */
#include "parameters/download_plan.h"

#include <algorithm>
#include <array>
#include <span>

#include "device/access_registers.h"

namespace tx {

namespace {

// How a step takes its value from the image byte (or word) at its offset.
enum class Rule : std::uint8_t {
    Byte,
    Word,
    StatusA,        // low four bits kept, bit 0 set
    StatusBC,       // bit 7 cleared, bit 0 set
    ComWriteBit,    // 1 when bit 0 is set
    RangeHighB,     // word; above 9999 (unsigned) sent as 9999 when bit 4 of byte 12 is set
    RangeLowB,      // word; below -999 (signed) sent as -999 when bit 4 of byte 12 is set
    ExtensionB,     // the byte when byte 14 (input type) is linear, else bit 4 of byte 12
    MemoryByte,     // offset × 256 + byte, through the memory register
};

// One step: the register written, the image offset read and the rule applied to it.
struct Entry {
    int Register;
    int Offset;
    Rule How;
};

// Only model B's table uses it.
constexpr int kMemoryRegisterBC = MemoryRegister(kModelB);

// 1 status step, 7 byte steps, 11 word steps, the lock byte and the ComWrite bit fill exactly 21
// entries; step 19 is register 0x4731, the step NextDownloadIndex may skip.
constexpr auto kPlanA = [] {
    std::array<Entry, 21> plan{};
    std::size_t i = 0;
    plan[i++] = {0x470F, 10, Rule::StatusA};
    for (const auto& [reg, offset] : std::array<std::array<int, 2>, 7>{
             {{0x4710, 12}, {0x4711, 13}, {0x4712, 28}, {0x4713, 30}, {0x470E, 29}, {0x4715, 14}, {0x4716, 15}}}) {
        plan[i++] = {reg, offset, Rule::Byte};
    }
    int reg = 0x4701;
    // reg++ gives the eleven words registers 0x4701 to 0x470B in order.
    for (int offset : {0, 2, 4, 6, 8, 16, 18, 20, 22, 24, 26}) plan[i++] = {reg++, offset, Rule::Word};
    plan[i++] = {0x4731, 11, Rule::Byte};
    plan[i++] = {0x471A, 10, Rule::ComWriteBit};
    return plan;
}();

// 1 + 11 bytes + 3 words + 15 words + 1 + 7 words + 20 + 40 memory bytes + 1 ComWrite bit = 99
// entries.
constexpr auto kPlanB = [] {
    std::array<Entry, 99> plan{};
    std::size_t i = 0;
    plan[i++] = {0x4717, 12, Rule::StatusBC};
    int reg = 0x4718;
    for (int offset : {14, 15, 19, 48, 49, 50, 13, 51, 16, 17, 18}) plan[i++] = {reg++, offset, Rule::Byte};
    plan[i++] = {0x4701, 24, Rule::Word};
    plan[i++] = {0x4704, 20, Rule::RangeHighB};
    plan[i++] = {0x4705, 22, Rule::RangeLowB};
    reg = 0x4706;
    for (int offset : {0, 2, 4, 6, 8, 10, 26, 28, 30, 32, 34, 40, 42, 36, 38}) plan[i++] = {reg++, offset, Rule::Word};
    plan[i++] = {0x1017, 52, Rule::ExtensionB};
    reg = 0x1018;
    for (int offset : {100, 104, 106, 108, 179, 110, 112}) plan[i++] = {reg++, offset, Rule::Word};
    // Each memory step carries its offset in the high byte: offset 124 with byte 0x05 gives 124 ×
    // 256 + 5 = 31749.
    for (int offset = 124; offset <= 143; ++offset) plan[i++] = {kMemoryRegisterBC, offset, Rule::MemoryByte};
    for (int offset = 180; offset <= 219; ++offset) plan[i++] = {kMemoryRegisterBC, offset, Rule::MemoryByte};
    plan[i++] = {0x4726, 12, Rule::ComWriteBit};
    return plan;
}();

// Entries 25 and 26 are the last two, the words at offsets 100 and 102; these are the output
// levels NextDownloadIndex passes over.
constexpr auto kPlanC = [] {
    std::array<Entry, 27> plan{};
    std::size_t i = 0;
    plan[i++] = {0x4717, 12, Rule::StatusBC};
    int reg = 0x4718;
    for (int offset : {14, 15, 54, 48, 49}) plan[i++] = {reg++, offset, Rule::Byte};
    reg = 0x471F;
    for (int offset : {55, 16, 17}) plan[i++] = {reg++, offset, Rule::Byte};
    plan[i++] = {0x4701, 24, Rule::Word};
    reg = 0x4704;
    for (int offset : {20, 22, 0, 2, 4, 6}) plan[i++] = {reg++, offset, Rule::Word};
    reg = 0x470C;
    for (int offset : {26, 28, 30, 32, 34, 40, 42, 36, 38}) plan[i++] = {reg++, offset, Rule::Word};
    plan[i++] = {0x4702, 100, Rule::Word};
    plan[i++] = {0x4703, 102, Rule::Word};
    return plan;
}();

// A table whose length differs from DownloadItemCount stops the build.
static_assert(kPlanA.size() == DownloadItemCount(kModelA) && kPlanB.size() == DownloadItemCount(kModelB) &&
              kPlanC.size() == DownloadItemCount(kModelC));

// Steps that depend on the image or the target.
constexpr int kLockStepA = 19;            // follows step 18
constexpr int kOutputLevelStepsC = 25;    // 25 and 26, follow step 24
constexpr int kVersion3 = 3;
constexpr int kLockFirmwareA = 0x0320;
constexpr int kControlMethodOffset = 15;  // model C's control method byte
constexpr int kControlManual = 2;
constexpr int kStatusOffset = 12;         // models B and C: bit 4 limits the range words
constexpr int kInputTypeOffsetB = 14;
constexpr int kFirstLinearInput = 13;
constexpr int kRangeHighLimit = 9999;
constexpr int kRangeLowLimit = -999;

std::span<const Entry> PlanOf(ModelCode model) {
    switch (model) {
        case kModelA: return kPlanA;
        case kModelB: return kPlanB;
        case kModelC: return kPlanC;
        default: return {};
    }
}

// Reads a 16-bit word as two's complement: 0xFC19 (64537) gives -999, and 0xFC18 gives -1000.
int Signed(int word) { return word >= 0x8000 ? word - 0x10000 : word; }

int ValueOf(const Entry& entry, const ParameterImage& image) {
    const int byte = image.Byte(entry.Offset);
    // Both reads happen for every rule; only the range and extension rules use limited, and the
    // Word rules ignore byte.
    const bool limited = (image.Byte(kStatusOffset) & 0x10) != 0;
    switch (entry.How) {
        case Rule::Byte: return byte;
        case Rule::Word: return image.Word(entry.Offset);
        case Rule::StatusA: return (byte & 0x0F) | 0x01;
        case Rule::StatusBC: return (byte & 0x7F) | 0x01;
        case Rule::ComWriteBit: return byte & 0x01;
        case Rule::RangeHighB: {
            const int word = image.Word(entry.Offset);
            // The comparison is unsigned, so with the bit set 10000 is sent as 9999, and so is any
            // word from 0x8000 up.
            return limited && word > kRangeHighLimit ? kRangeHighLimit : word;
        }
        case Rule::RangeLowB: {
            const int word = image.Word(entry.Offset);
            // The limit is sent as the 16-bit 0xFC19: a limited word 0xFC18 (-1000) becomes
            // 0xFC19; without the bit it goes unchanged.
            return limited && Signed(word) < kRangeLowLimit ? (kRangeLowLimit & 0xFFFF) : word;
        }
        case Rule::ExtensionB:
            // Input types 13 and above count as linear.
            if (image.Byte(kInputTypeOffsetB) >= kFirstLinearInput) return byte;
            return limited ? 1 : 0;
        case Rule::MemoryByte: return entry.Offset * 256 + byte;
    }
    return byte;
}

}  // namespace

int DownloadStepCount(ModelCode model) { return static_cast<int>(PlanOf(model).size()); }

DownloadStep PlanStep(ModelCode model, int index, const ParameterImage& image) {
    const std::span<const Entry> plan = PlanOf(model);
    // An index outside the table gives a default step: register 0, value 0, not through memory.
    if (index < 0 || index >= static_cast<int>(plan.size())) return {};
    const Entry& entry = plan[static_cast<std::size_t>(index)];
    return DownloadStep{entry.Register, ValueOf(entry, image), entry.How == Rule::MemoryByte};
}

int NextDownloadIndex(ModelCode model, int index, const ParameterImage& image, int targetFirmware) {
    int next = index + 1;
    // The skip is checked only on arriving at step 19: from step 18 with firmware 0x0310, the next
    // step is 20, the ComWrite bit.
    if (model == kModelA && next == kLockStepA &&
        (image.Byte(kImageMajorOffset) != kVersion3 || targetFirmware < kLockFirmwareA)) {
        ++next;
    }
    // From step 24 with any control method but 2, next becomes 27, the count, so the download
    // ends.
    if (model == kModelC && next == kOutputLevelStepsC && image.Byte(kControlMethodOffset) != kControlManual) {
        next += 2;
    }
    // The clamp keeps repeated calls at the count: from the last step, or from the count itself,
    // the result is the count, and 0 for an unknown model.
    return std::min(next, DownloadStepCount(model));
}

}  // namespace tx
