/*
 * Parses a fault specification string and applies those faults to framed controller answers.
 * ParseFaultOptions fills FaultOptions. BusFaults::Apply takes each answer and returns the bytes
 * to send, an extra delay, trailing noise and a log string. All random choices come from one
 * 64-bit state seeded by the options. For a given seed, the same sequence of Apply calls gives the
 * same faults. Apply also updates the running counts that Counts exposes.
 */
#include "sim/bus_faults.h"

#include <charconv>

#include "link/frame_codec.h"
#include "sim/sim_bus.h"

namespace tx::sim {
namespace {

// Succeeds only when the whole text is one number: "0.5" passes, while "0.5x", " 0.5" and "" fail.
bool ParseNumber(std::string_view text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Same whole-text rule for integers. For an unsigned type such as the seed, a leading minus sign
// fails the parse.
template <class Int>
bool ParseInteger(std::string_view text, Int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Both ends are inclusive. 0 means the fault never fires, since a draw is never below 0. 1 means
// it always fires, since every draw is below 1.
bool ParseProbability(std::string_view text, double& p) { return ParseNumber(text, p) && p >= 0 && p <= 1; }

// "A:P" into its two halves.
bool SplitPair(std::string_view text, std::string_view& first, std::string_view& second) {
    // Splits at the first colon only, so "300:0.5:1" leaves "0.5:1" as the second half, which then
    // fails as a probability.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    first = text.substr(0, colon);
    second = text.substr(colon + 1);
    return true;
}

// Maps '0'-'9' and 'A'-'F' to 0-15, for reading the hex pairs of an ASCII frame.
int HexValue(std::uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The answer as the controller at `address` would frame it: the same function and data, a check field
// that holds. Too short to carry a function: left as it is.
std::vector<std::uint8_t> Readdressed(const std::vector<std::uint8_t>& answer, bool isRtu, int address) {
    // For ASCII, the frame is decoded into binary address, PDU and LRC, so the same slicing below
    // works for both line types.
    std::vector<std::uint8_t> bytes = answer;  // RTU: address, pdu, CRC (2)
    int checkSize = 2;
    if (!isRtu) {
        const int size = static_cast<int>(answer.size());
        bytes.resize(static_cast<std::size_t>(DecodeAsciiAnswer(answer.data(), size, bytes.data(), size)));
        checkSize = 1;  // LRC
    }
    // Needs the address, at least one PDU byte and the check field. A shorter frame is returned
    // unchanged and never re-framed.
    if (bytes.size() < static_cast<std::size_t>(2 + checkSize)) return answer;
    LineSettings line;
    line.IsRtu = isRtu;
    line.Address = address;
    // Strips the leading address and the trailing check. FrameAnswer then adds the new address and
    // a check computed for it.
    return FrameAnswer(line, std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end() - checkSize));
}

}  // namespace

// Items are comma-separated "key=value" pairs. A repeated key keeps its last value, and an empty
// text gives all defaults. options is written only on success, so a failed parse leaves the
// caller's options untouched.
bool ParseFaultOptions(std::string_view text, FaultOptions& options, std::string& error) {
    FaultOptions parsed;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // A trailing comma just ends the loop. An empty item between two commas has an empty key
        // and is reported as an unknown fault.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        // A key with no '=' gets an empty value, which fails every parser below.
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        std::string_view a, b;
        bool good = true;
        if (key == "corrupt") {
            good = ParseProbability(value, parsed.Corrupt);
        } else if (key == "drop") {
            good = ParseProbability(value, parsed.Drop);
        } else if (key == "truncate") {
            good = ParseProbability(value, parsed.Truncate);
        } else if (key == "noise") {
            good = ParseProbability(value, parsed.Noise);
        } else if (key == "late") {
            good = SplitPair(value, a, b) && ParseInteger(a, parsed.LateMs) && parsed.LateMs >= 0 &&
                   parsed.LateMs <= 60000 && ParseProbability(b, parsed.Late);
        } else if (key == "exception") {
            good = SplitPair(value, a, b) && ParseInteger(a, parsed.ExceptionCode) && parsed.ExceptionCode >= 0 &&
                   parsed.ExceptionCode <= 255 && ParseProbability(b, parsed.Exception);
        } else if (key == "address") {
            good = SplitPair(value, a, b) && ParseInteger(a, parsed.OtherAddress) && parsed.OtherAddress >= 0 &&
                   parsed.OtherAddress <= 255 && ParseProbability(b, parsed.Address);
        } else if (key == "seed") {
            good = ParseInteger(value, parsed.Seed);
        } else {
            // The key is cut to 20 characters so a long bad input cannot bloat the message.
            error = "unknown fault '" + std::string(key.substr(0, 20)) +
                    "' (corrupt, drop, truncate, late, noise, exception, address, seed)";
            return false;
        }
        if (!good) {
            error = "fault " + std::string(key) + " needs " +
                    (key == "late"        ? "MS:P (MS 0 to 60000, P 0 to 1)"
                     : key == "exception" ? "CODE:P (CODE 0 to 255, P 0 to 1)"
                     : key == "address"   ? "A:P (A 0 to 255, P 0 to 1)"
                     : key == "seed"      ? "a whole number"
                                          : "a probability from 0 to 1");
            return false;
        }
    }
    options = parsed;
    return true;
}

// The generator state starts at the seed, so the same seed replays the same draws.
BusFaults::BusFaults(const FaultOptions& options) : options_(options), state_(options.Seed) {}

// splitmix64: small, and the same numbers everywhere (the standard distributions are not).
std::uint64_t BusFaults::Next() {
    // Each call advances state_ by one fixed increment. The number of calls made so far therefore
    // fixes every later value.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool BusFaults::Chance(double probability) {
    // Always draw, so that one fault's probability does not shift the numbers the others see.
    const double draw = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    // The top 53 bits scaled by 2^-53 give a draw in [0, 1).
    return draw < probability;
}

// A bound of 1 or less returns 0 without advancing the generator.
int BusFaults::Below(int bound) { return bound <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

// Every answer consumes six Chance draws and two Below draws, plus one draw for readdressing when
// Address > 0, in a fixed order. This keeps the sequence identical whichever faults fire. Noise
// then draws more only when it fires.
FaultedAnswer BusFaults::Apply(const std::vector<std::uint8_t>& answer, bool isRtu) {
    ++counts_.Answers;
    const bool drop = Chance(options_.Drop);
    const bool exception = Chance(options_.Exception);
    const bool truncate = Chance(options_.Truncate);
    const bool corrupt = Chance(options_.Corrupt);
    const bool late = Chance(options_.Late);
    const bool noise = Chance(options_.Noise);
    // Drawn up front for truncate and corrupt so their use does not depend on which faults fire.
    const int draw1 = Below(1 << 30);
    const int draw2 = Below(1 << 30);
    // Drawn last and only when asked for: a seed without it gives the faults it gave before it existed.
    const bool readdress = options_.Address > 0 && Chance(options_.Address);

    FaultedAnswer out;
    out.Bytes = answer;
    auto log = [&out](const std::string& what) { out.Log += (out.Log.empty() ? "" : " ") + what; };
    // A drop returns before any other fault is applied or counted, so no noise bytes are drawn
    // either.
    if (drop) {
        ++counts_.Dropped;
        log("drop");
        out.Bytes.clear();
        return out;
    }
    // Five bytes ensure the address and function can be read: two bytes for RTU, or ':' plus four
    // hex characters for ASCII.
    if (exception && answer.size() >= 5) {
        // Address and function of the answer, framed again as the exception to that function.
        LineSettings line;
        line.IsRtu = isRtu;
        int function = 0;
        if (isRtu) {
            line.Address = answer[0];
            function = answer[1];
        } else {
            line.Address = HexValue(answer[1]) * 16 + HexValue(answer[2]);
            function = HexValue(answer[3]) * 16 + HexValue(answer[4]);
        }
        out.Bytes = FrameAnswer(line, {static_cast<std::uint8_t>((function | kExceptionFlag) & 0xFF),
                                       static_cast<std::uint8_t>(options_.ExceptionCode)});
        ++counts_.Exceptions;
        log("exception " + std::to_string(options_.ExceptionCode));
    }
    if (readdress) {
        out.Bytes = Readdressed(out.Bytes, isRtu, options_.OtherAddress);
        ++counts_.Readdressed;
        log("address " + std::to_string(options_.OtherAddress));
    }
    // Keeps between 1 and whole - 1 bytes. For example, whole 19 and draw1 100 keep 1 + 100 % 18 =
    // 11 bytes, logged as "truncate 11/19".
    if (truncate && out.Bytes.size() >= 2) {
        const std::size_t whole = out.Bytes.size();
        out.Bytes.resize(1 + static_cast<std::size_t>(draw1) % (whole - 1));
        ++counts_.Truncated;
        log("truncate " + std::to_string(out.Bytes.size()) + "/" + std::to_string(whole));
    }
    if (corrupt && !out.Bytes.empty()) {
        // For example, draw2 3145737 with 8 bytes gives byte 3145737 % 8 = 1, and bit (3145737 >>
        // 20) % 8 = 3.
        const std::size_t at = static_cast<std::size_t>(draw2) % out.Bytes.size();
        const int bit = (draw2 >> 20) % 8;
        out.Bytes[at] ^= static_cast<std::uint8_t>(1u << bit);
        ++counts_.Corrupted;
        log("corrupt byte " + std::to_string(at) + " bit " + std::to_string(bit));
    }
    if (late) {
        out.ExtraDelayMs = options_.LateMs;
        ++counts_.Late;
        log("late " + std::to_string(options_.LateMs));
    }
    if (noise) {
        // Below(8) gives 0-7, so between 1 and 8 bytes follow the answer.
        const int count = 1 + Below(8);
        for (int i = 0; i < count; ++i) out.Noise.push_back(static_cast<std::uint8_t>(Next() & 0xFF));
        ++counts_.Noise;
        log("noise " + std::to_string(count));
    }
    return out;
}

}  // namespace tx::sim
