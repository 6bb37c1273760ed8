#pragma once
// Frames written the way they are read in a line trace: "01 03 04" for RTU bytes, ":0103..." for ASCII.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/frame_codec.h"

namespace tx::test {

using Bytes = std::vector<std::uint8_t>;

// Hexadecimal byte pairs, spaces ignored.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Appends the CRC of the bytes, low byte first.
inline void AppendCrc(Bytes& bytes) {
    const std::uint16_t crc = Crc16(bytes.data(), static_cast<int>(bytes.size()));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
}

// RTU bytes with their CRC appended.
inline Bytes WithCrc(std::string_view text) {
    Bytes bytes = Hex(text);
    AppendCrc(bytes);
    return bytes;
}

// ASCII frame text as received: the characters followed by CR LF.
inline Bytes Ascii(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    return bytes;
}

inline std::string Text(const std::uint8_t* bytes, int length) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace tx::test
