/*
 * Converts a ramp/soak program to and from the fixed 285-byte table file, and reads or writes that
 * file. Encoding lays down three per-pattern byte rows, then the step bytes from StepBytes, the
 * start pattern and the signature. Decoding checks the size and signature first, then reverses the
 * same layout through TakeStepBytes. Writing goes through ReplaceFileContents.
 */
#include "device/ramp_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/atomic_file.h"

namespace tx {

namespace {

// There are three rows of eight bytes; the 256 step bytes start at 24 and end at 280. The start
// pattern byte and the signature at 281 to 284 bring the total to 285.
constexpr std::size_t kMaxStepsAt = 0;
constexpr std::size_t kLoopCountsAt = 8;
constexpr std::size_t kLinksAt = 16;
constexpr std::size_t kStepsAt = 24;
constexpr std::size_t kStartPatternAt = 280;
constexpr std::size_t kSignatureAt = 281;
constexpr std::array<std::uint8_t, 4> kSignature = {0x55, 0xAA, 0x12, 0x34};

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

RampFileBytes EncodeRampFile(const RampSoakProgram& program) {
    RampFileBytes bytes{};
    for (std::size_t p = 0; p < kRampPatterns; ++p) {
        // Only the low 8 bits are kept, so a max step of 300 is saved as 44 and reads back as 44.
        bytes[kMaxStepsAt + p] = LowByte(program.MaxStep[p]);
        bytes[kLoopCountsAt + p] = LowByte(program.LoopCount[p]);
        bytes[kLinksAt + p] = LowByte(program.LinkPattern[p]);
    }
    const auto steps = StepBytes(program);
    std::copy(steps.begin(), steps.end(), bytes.begin() + kStepsAt);
    bytes[kStartPatternAt] = LowByte(program.StartPattern);
    std::copy(kSignature.begin(), kSignature.end(), bytes.begin() + kSignatureAt);
    return bytes;
}

std::optional<RampSoakProgram> DecodeRampFile(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size != kRampFileSize) return std::nullopt;
    // The size test comes first, which keeps this comparison inside the buffer.
    if (!std::equal(kSignature.begin(), kSignature.end(), bytes + kSignatureAt)) return std::nullopt;
    RampSoakProgram program;
    for (std::size_t p = 0; p < kRampPatterns; ++p) {
        // Bytes come back unsigned, so a pattern item saved from -1 reads back as 255.
        program.MaxStep[p] = bytes[kMaxStepsAt + p];
        program.LoopCount[p] = bytes[kLoopCountsAt + p];
        program.LinkPattern[p] = bytes[kLinksAt + p];
    }
    TakeStepBytes(program, bytes + kStepsAt);
    program.StartPattern = bytes[kStartPatternAt];
    return program;
}

RampFileRead ReadRampFile(const std::string& path, RampSoakProgram& program) {
    std::error_code error;
    // Only a plain file is read: a folder, device or pipe of that name is no table and must not block.
    if (!std::filesystem::is_regular_file(path, error)) return RampFileRead::CannotRead;
    std::ifstream file(path, std::ios::binary);
    if (!file) return RampFileRead::CannotRead;
    // One byte more than a table holds, so that a longer file is seen as such.
    std::array<char, kRampFileSize + 1> buffer{};
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A short read only sets the eof and fail bits, and the length is then judged by
    // DecodeRampFile. The bad bit marks an actual read error.
    if (file.bad()) return RampFileRead::CannotRead;
    const auto got = static_cast<std::size_t>(file.gcount());
    const std::optional<RampSoakProgram> read =
        DecodeRampFile(reinterpret_cast<const std::uint8_t*>(buffer.data()), got);
    // A file of the wrong length or without the signature leaves the program unchanged.
    if (!read) return RampFileRead::NotATable;
    program = *read;
    return RampFileRead::Loaded;
}

bool WriteRampFile(const std::string& path, const RampSoakProgram& program) {
    const RampFileBytes bytes = EncodeRampFile(program);
    return ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace tx
