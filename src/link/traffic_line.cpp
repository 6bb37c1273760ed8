/*
 * Formats one logged frame as a single text line and hides key material before anything is shown.
 * TrafficLine builds the time stamp, the hexadecimal bytes, the escaped text for ASCII framing and
 * the end text. It first asks SecretBytes which bytes to replace. SecretBytes walks RTU writes at
 * fixed 8-byte steps, or finds each ':' in ASCII frames. It uses IsKeyWrite on the function and
 * register to decide which value and check bytes to mask.
 */
#include "link/traffic_line.h"

#include <algorithm>
#include <cstdio>

namespace tx {

namespace {

// Indexed by a 4-bit nibble, so any value 0..15 is in range.
constexpr char kHex[] = "0123456789ABCDEF";

// High nibble first, so 0x3A gives "3A".
void AppendHexByte(std::string& out, std::uint8_t byte) {
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// Leaves only printable ASCII in the output; quote and backslash are escaped so the quoted text
// stays unambiguous.
void AppendEscaped(std::string& out, std::uint8_t byte) {
    if (byte == '\r') {
        out += "\\r";
    } else if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\\' || byte == '"') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
        out += static_cast<char>(byte);
    } else {
        out += "\\x";
        AppendHexByte(out, byte);
    }
}

// Only upper-case digits count, so a lower-case hex character makes HexField return -1.
int HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `pairs` hexadecimal pairs at text[at], or -1 when a character is not an upper-case digit.
int HexField(const std::uint8_t* text, int at, int pairs) {
    int value = 0;
    for (int i = 0; i < 2 * pairs; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Both the function code and the register range must match.
bool IsKeyWrite(int function, int reg) {
    return (function == kFunctionWrite || function == kFunctionWriteAlt) && reg >= kFirstKeyRegister &&
           reg <= kLastKeyRegister;
}

// Marks the half-open range [from, to).
void Mask(std::array<bool, kTrafficFrameBytes>& secret, int from, int to) {
    for (int i = from; i < to; ++i) secret[static_cast<std::size_t>(i)] = true;
}

}  // namespace

// Length is clamped so a negative or oversized value never indexes past the kept bytes.
std::array<bool, kTrafficFrameBytes> SecretBytes(const TrafficFrame& frame) {
    std::array<bool, kTrafficFrameBytes> secret{};
    const int kept = std::clamp(frame.Length, 0, kTrafficFrameBytes);
    const std::uint8_t* bytes = frame.Bytes.data();
    if (frame.IsRtu) {
        // address, function, register (2), value (2), CRC (2): the CRC too, as it gives the value back
        constexpr int kWriteLength = 8;
        // Needs at least address, function and both register bytes in range before reading them.
        for (int at = 0; at + 4 <= kept; at += kWriteLength) {
            // The scan stops at the first 8-byte block that is not a key write, so later blocks
            // stay visible.
            if (!IsKeyWrite(bytes[at + 1], (bytes[at + 2] << 8) | bytes[at + 3])) break;
            // For a block at 0 with register 0x106B, bytes 4 to 7 (value and CRC) are masked,
            // clipped to what was kept.
            Mask(secret, at + 4, std::min(at + kWriteLength, kept));
        }
        return secret;
    }
    // ':' address (2) function (2) register (4), then the value's four characters and the LRC's two, which
    // would narrow the value down to a few hundred keys
    for (int at = 0; at + 9 <= kept; ++at) {
        // Every ':' starts a candidate frame, so several ASCII frames in one buffer are each
        // checked.
        if (bytes[at] != ':') continue;
        if (IsKeyWrite(HexField(bytes, at + 3, 1), HexField(bytes, at + 5, 2))) {
            // With ':' at 0: function at 3..4, register at 5..8, value at 9..12, LRC at 13..14, so
            // bytes 9 to 14 are masked.
            Mask(secret, at + 9, std::min(at + 15, kept));
        }
    }
    return secret;
}

std::string TrafficEndText(TrafficEnd end, int length) {
    switch (end) {
        case TrafficEnd::None: return {};
        case TrafficEnd::Complete: return "answer complete";
        case TrafficEnd::Silence: return "answer ended by silence";
        // Length is used only here, to tell silence from a cut-short answer.
        case TrafficEnd::NoAnswer: return length == 0 ? "no answer (time-out)" : "incomplete answer (time-out)";
        case TrafficEnd::Abandoned: return "request abandoned";
        case TrafficEnd::EchoFault: return "echo of the request missing, cut short or wrong";
        case TrafficEnd::LateAnswer: return "late answer (after the time-out)";
        case TrafficEnd::LateDropped: return "late answer to an earlier request: dropped";
        case TrafficEnd::Misfit: return "arrived while the line was held for an answer, fits it not: dropped";
        case TrafficEnd::Dropped: return "dropped: the line was not quiet yet";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::string TrafficLine(const TrafficFrame& frame) {
    char stamp[32];
    // Each modulo caps the field's width, so the stamp always fits the 32-byte buffer.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", frame.Time.Hour % 100, frame.Time.Minute % 100,
                  frame.Time.Second % 100, frame.Time.Millisecond % 1000);
    std::string line = stamp;
    if (frame.Direction == TrafficDirection::Note) return line + "  --  " + frame.Note;
    line += frame.Direction == TrafficDirection::Sent ? "  TX  " : "  RX  ";

    // A negative length is shown as an empty frame.
    const int length = frame.Length < 0 ? 0 : frame.Length;
    const int kept = length < kTrafficFrameBytes ? length : kTrafficFrameBytes;
    const std::array<bool, kTrafficFrameBytes> secret = SecretBytes(frame);
    // An empty frame still gets a visible placeholder.
    if (kept == 0) line += "-";
    for (int i = 0; i < kept; ++i) {
        if (i > 0) line += ' ';
        if (secret[static_cast<std::size_t>(i)]) {
            line += "**";
        } else {
            AppendHexByte(line, frame.Bytes[static_cast<std::size_t>(i)]);
        }
    }
    // The real length is shown when more bytes arrived than were kept.
    if (kept < length) line += " ... (" + std::to_string(length) + " bytes)";
    if (!frame.IsRtu && kept > 0) {
        line += "  \"";
        for (int i = 0; i < kept; ++i) {
            if (secret[static_cast<std::size_t>(i)]) {
                line += '*';
            } else {
                AppendEscaped(line, frame.Bytes[static_cast<std::size_t>(i)]);
            }
        }
        line += '"';
    }
    // Only received frames carry a transaction end.
    if (frame.Direction == TrafficDirection::Received) line += "  " + TrafficEndText(frame.End, length);
    return line;
}

}  // namespace tx
