#pragma once
// One line of text for a logged frame, the same in the traffic log window, its saved text and txcli --trace:
//   14:02:11.123  TX  3A 30 31 ... 0D 0A  ":010347000002B3\r\n"
//   14:02:11.190  RX  3A 30 31 ... 0D 0A  ":01030400FA012CD1\r\n"  answer complete
// Time of day with milliseconds, direction, the bytes in hexadecimal, for ASCII framing the text with every
// byte outside printable ASCII escaped (\r, \n, \xNN), and for a received frame the transaction's end in
// words. The line is bounded by the frame's kept bytes and holds no control character.
// A level key never shows: the value field of a write (function 6 or 104) to a level-key register, in the
// request and in the answer that repeats it, and the check field (CRC or LRC) that follows it and would give
// the value back, are written as "**" for each byte in the hexadecimal and "*" for each character in the
// text; the frame's address, function and register stay visible.
#include <array>
#include <string>

#include "link/traffic_sink.h"

namespace tx {

// The registers of model C that take a key: 0x106B to 0x106D the key typed to change to a security level,
// 0x106E to 0x1070 the level keys. The link knows no model, so a write to one of these registers is masked
// whatever the controller.
inline constexpr int kFirstKeyRegister = 0x106B;
inline constexpr int kLastKeyRegister = 0x1070;

// Which of the frame's kept bytes belong to a level key's value field: every ASCII frame in the bytes (each
// ':'), and in RTU the 8-byte writes from the first byte on (a request's echo and its answer follow each
// other).
std::array<bool, kTrafficFrameBytes> SecretBytes(const TrafficFrame& frame);

std::string TrafficEndText(TrafficEnd end, int length);
std::string TrafficLine(const TrafficFrame& frame);

}  // namespace tx
