#pragma once
// Modbus ASCII/RTU frames of the controllers: building requests, LRC and CRC-16, answer checks.
#include <cstdint>

namespace tx {

inline constexpr int kRequestBufferSize = 50;
inline constexpr int kReceiveBufferSize = 100;
inline constexpr int kRtuRequestLength = 8;
inline constexpr int kAsciiRequestLength = 17;

// Writes the request (8 bytes RTU, 17 characters ASCII with CR LF) into out, which holds
// kRequestBufferSize bytes, and returns its length. Only the low bits of each field are used.
int BuildRequest(bool isRtu, int address, int function, int reg, int value, std::uint8_t* out);

std::uint16_t Crc16(const std::uint8_t* bytes, int count);

// LRC of the bytes spelled by text[1..length-1] (text[0] is the ':').
std::uint8_t LrcOfHexText(const std::uint8_t* text, int length);

}  // namespace tx
