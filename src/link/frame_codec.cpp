/*
 * Builds and checks Modbus frames in caller buffers without keeping state. BuildRequest lays out
 * six fixed fields and ends them with a CRC-16 for RTU, or with hexadecimal text, an LRC and CR LF
 * for ASCII. The checkers recompute the same sums over received frames. DecodeAsciiAnswer turns
 * hexadecimal pairs back into bytes, and the echo and probe tests compare those bytes, or the
 * collected text, with the request.
 */
#include "link/frame_codec.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/message_texts.h"

namespace tx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kFieldBytes = 6;  // address, function, register high/low, value high/low

void PutHex(std::uint8_t byte, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(kHexDigits[byte >> 4]);
    out[1] = static_cast<std::uint8_t>(kHexDigits[byte & 0x0F]);
}

}  // namespace

int BuildRequest(bool isRtu, int address, int function, int reg, int value, std::uint8_t* out) {
    const std::uint8_t fields[kFieldBytes] = {
        static_cast<std::uint8_t>(address & 0xFF),      static_cast<std::uint8_t>(function & 0xFF),
        static_cast<std::uint8_t>((reg >> 8) & 0xFF),   static_cast<std::uint8_t>(reg & 0xFF),
        static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF)};
    // Zeroing the whole buffer means no bytes from an earlier request are left past the returned
    // length.
    std::fill(out, out + kRequestBufferSize, std::uint8_t{0});
    if (isRtu) {
        std::copy(fields, fields + kFieldBytes, out);
        const std::uint16_t crc = Crc16(fields, kFieldBytes);
        // The CRC goes low byte first, the order RtuCrcHolds checks.
        out[6] = static_cast<std::uint8_t>(crc & 0xFF);
        out[7] = static_cast<std::uint8_t>(crc >> 8);
        return kRtuRequestLength;
    }
    unsigned sum = 0;
    out[0] = ':';
    for (int i = 0; i < kFieldBytes; ++i) {
        PutHex(fields[i], out + 1 + 2 * i);
        sum += fields[i];
    }
    // The LRC is the two's complement of the byte sum: fields 01 03 00 00 00 02 sum to 6, giving
    // 0xFA. Layout: ':' at 0, field pairs at 1 to 12, LRC at 13 and 14, CR LF at 15 and 16.
    PutHex(static_cast<std::uint8_t>((0x10000u - sum) & 0xFF), out + 13);
    out[15] = '\r';
    out[16] = '\n';
    return kAsciiRequestLength;
}

std::uint16_t Crc16(const std::uint8_t* bytes, int count) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The register starts at 0xFFFF and is shifted right, low bit first, and XORed with
            // the reflected polynomial 0xA001 whenever a 1 bit drops out.
            crc = (crc & 1u) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

std::uint8_t LrcOfHexText(const std::uint8_t* text, int length) {
    unsigned sum = 0;
    // Pairs at 1-2, 3-4, ...: the highest index read is 2 * ((length - 1) / 2) <= length - 1.
    for (int i = 1; i <= (length - 1) / 2; ++i) {
        sum += static_cast<unsigned>(HexPairValue(static_cast<char>(text[2 * i - 1]), static_cast<char>(text[2 * i])));
    }
    return static_cast<std::uint8_t>((0x10000u - sum) & 0xFF);
}

bool RtuCrcHolds(const std::uint8_t* frame, int count) {
    if (count < 3) return false;
    const std::uint16_t crc = Crc16(frame, count - 2);
    return frame[count - 2] == (crc & 0xFF) && frame[count - 1] == (crc >> 8);
}

bool AsciiLrcHolds(const std::uint8_t* text, int length) {
    if (length < 3) return false;
    // Only the low 8 bits of the final pair are compared, against the LRC of every pair before it.
    const int check = HexPairValue(static_cast<char>(text[length - 2]), static_cast<char>(text[length - 1])) & 0xFF;
    return LrcOfHexText(text, length - 2) == check;
}

bool FrameIntact(bool isRtu, const std::uint8_t* frame, int count) {
    if (isRtu) return count >= 4 && RtuCrcHolds(frame, count);
    // ':' + at least address, function and LRC + CR LF
    if (count < 9 || frame[0] != ':' || frame[count - 2] != 0x0D || frame[count - 1] != 0x0A) return false;
    // The two characters dropped are CR LF, so AsciiLrcHolds sees only ':' and the pairs.
    return AsciiLrcHolds(frame, count - 2);
}

int DecodeAsciiAnswer(const std::uint8_t* text, int count, std::uint8_t* out, int outSize) {
    // Three characters are the ':' and CR LF, so 17 characters give 7 bytes; counts below 3 give
    // none.
    const int n = std::min(count < 3 ? 0 : (count - 3) / 2, outSize);
    for (int i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(
            HexPairValue(static_cast<char>(text[2 * i + 1]), static_cast<char>(text[2 * i + 2])) & 0xFF);
    }
    // A negative outSize would make n negative; the result is then still 0.
    return std::max(n, 0);
}

bool EchoMatches(const std::uint8_t* request, int requestCount, const std::uint8_t* answer, int answerCount) {
    if (requestCount < kFieldBytes || answerCount < kFieldBytes) return false;
    return std::equal(request, request + kFieldBytes, answer);
}

bool ProbeAnswerMatches(std::string_view text, int address, bool isRtu) {
    // Aligned so that the address characters sit at positions 1 and 2: an RTU text has no ':' before them.
    const std::size_t shift = isRtu ? 1 : 0;
    if (text.size() + shift < 7) return false;
    const auto at = [&](std::size_t position) { return text[position - shift]; };
    // Positions 3 to 6 must spell function 03 and byte count 02. With RTU text the shift maps
    // position 1 to text[0].
    return HexPairValue(at(1), at(2)) == address && at(3) == '0' && at(4) == '3' && at(5) == '0' && at(6) == '2';
}

bool DeviceSettingEchoMatches(std::string_view answerText, const std::uint8_t* request, int requestLength, bool isRtu) {
    if (!isRtu) {
        if (requestLength < 2) return false;
        // Dropping two characters removes the request's CR LF, so only ':' and the pairs are
        // compared.
        const std::string_view sent(reinterpret_cast<const char*>(request),
                                    static_cast<std::size_t>(requestLength - 2));
        return answerText == sent;
    }
    constexpr int kEchoBytes = kRtuRequestLength;
    if (answerText.size() < 2 * kEchoBytes) return false;
    std::uint8_t echo[kEchoBytes];
    // The 16 characters are decoded back into 8 bytes; EchoMatches then compares only their first
    // six, so the CRC pair is never checked.
    for (int i = 0; i < kEchoBytes; ++i) {
        echo[i] = static_cast<std::uint8_t>(HexPairValue(answerText[2 * i], answerText[2 * i + 1]) & 0xFF);
    }
    return EchoMatches(request, requestLength, echo, kEchoBytes);
}

const char* ExceptionText(int code) {
    switch (code) {
        case 1: return msg::kIllegalFunction;
        case 2: return msg::kIllegalAddress;
        case 3: return msg::kIllegalData;
        case 4: return msg::kIllegalCommand;
        case 11: return msg::kIllegalFrame;
        case 12: return msg::kTooFewData;
        case 13: return msg::kTooManyData;
        case 14: return msg::kIllegalAscii;
        default: return msg::kUnknownError;
    }
}

}  // namespace tx
