#pragma once
// Modbus ASCII/RTU frames of the controllers: building requests, LRC and CRC-16, answer decoding and the
// echo and probe tests, and the one test of a frame's check field that every reader of frames uses. The
// tools judge their answers themselves (monitor/monitor_answer.h, recorder/recorder_answer.h).
// Everything works on caller-owned fixed buffers, without allocation, and never reads past the
// given counts.
#include <cstdint>
#include <string_view>

namespace tx {

inline constexpr int kRequestBufferSize = 50;
inline constexpr int kReceiveBufferSize = 100;
inline constexpr int kRtuRequestLength = 8;
inline constexpr int kAsciiRequestLength = 17;

// Function codes in use, and their exception forms (bit 7 set).
inline constexpr int kFunctionRead = 3;
inline constexpr int kFunctionWrite = 6;
inline constexpr int kFunctionIdentify = 0x67;  // 103
inline constexpr int kFunctionWriteAlt = 0x68;  // 104, treated as a write by the length rules
inline constexpr int kFunctionModelA = 0x77;    // model A's answer to the identification read
inline constexpr int kExceptionFlag = 0x80;

// Writes the request (8 bytes RTU, 17 characters ASCII with CR LF) into out, which holds
// kRequestBufferSize bytes, and returns its length. Only the low bits of each field are used.
int BuildRequest(bool isRtu, int address, int function, int reg, int value, std::uint8_t* out);

std::uint16_t Crc16(const std::uint8_t* bytes, int count);

// LRC of the bytes spelled by text[1..length-1] (text[0] is the ':').
std::uint8_t LrcOfHexText(const std::uint8_t* text, int length);

// The check field of an RTU frame holds: its last two bytes are the CRC-16 of the bytes before them, low
// byte first. False for fewer than 3 bytes.
bool RtuCrcHolds(const std::uint8_t* frame, int count);

// The check field of an ASCII text holds: text is ':' and hexadecimal pairs (no CR LF), and the value of
// the last pair (its low 8 bits) is the LRC of the pairs before it. False for fewer than 3 characters.
bool AsciiLrcHolds(const std::uint8_t* text, int length);

// A whole frame as it arrives is intact: RTU, address, function and a CRC that holds (4 bytes at least);
// ASCII, ':' + address, function and LRC at least + CR LF, with an LRC that holds.
bool FrameIntact(bool isRtu, const std::uint8_t* frame, int count);

// Decodes an ASCII frame of `count` received characters (':' + 2n hexadecimal characters + CR LF) into
// n = (count - 3) / 2 bytes, at most outSize; returns the number written (0 when count < 5). Only whole
// pairs inside the received characters are read. The frame's first character is not tested here.
int DecodeAsciiAnswer(const std::uint8_t* text, int count, std::uint8_t* out, int outSize);

// True when both hold at least 6 bytes and address, function, register and value agree byte for byte.
bool EchoMatches(const std::uint8_t* request, int requestCount, const std::uint8_t* answer, int answerCount);

// The automatic search's acceptance of a collected answer text (ASCII characters without CR LF, or two
// hexadecimal characters per RTU byte): it names the probed address, function 3 and byte count 2.
// Neither the check field nor the length is tested; a text too short for those characters is refused.
bool ProbeAnswerMatches(std::string_view text, int address, bool isRtu);

// The device-setting echo test: ASCII, the collected text equals the request without its CR LF;
// RTU, the first 16 hexadecimal characters of the collected text, as 8 bytes, echo the request.
bool DeviceSettingEchoMatches(std::string_view answerText, const std::uint8_t* request, int requestLength, bool isRtu);

// Exception code of an exception answer to its text ("Unknow Error     !!!" for codes outside the set).
const char* ExceptionText(int code);

}  // namespace tx
