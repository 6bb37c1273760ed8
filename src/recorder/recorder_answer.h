#pragma once
// The recorder's judgement of an answer to its read: a status number (StatusCode) and the value, and the
// texts of the status numbers. The check reads nothing beyond the count it is given and never changes the
// caller's buffer.
#include <string>

#include "link/echo_filter.h"
#include "link/frame_codec.h"

namespace tx {

// Recorder outcomes (StatusCode); exception answers give their exception code.
inline constexpr int kRecorderGood = 0;
inline constexpr int kRecorderTimeout = 15;
inline constexpr int kRecorderMismatch = 30;
inline constexpr int kRecorderChecksumError = 32;
inline constexpr int kRecorderInputFail = 33;
// The adapter's echo of the request failed: 40 + the EchoFault (41 to 44).
inline constexpr int kRecorderEchoFaultBase = 40;
int RecorderEchoStatus(EchoFault fault);
// An exception answer carrying code 0: still a failure, shown as "Unknow Error     !!!".
inline constexpr int kRecorderZeroException = 256;

struct RecorderAnswer {
    int StatusCode = kRecorderGood;
    int Value = 0;  // the first register, signed 16-bit, when StatusCode is 0
};

// The registers of the recorder's read.
inline constexpr int kRecorderRegisters = 2;

// The answer to the recorder's read (function 3) of kRecorderRegisters registers from channelAddress. An
// empty answer is the time-out (15); an answer to another function or with another byte count does not
// match (30).
RecorderAnswer CheckRecorderAnswer(bool isRtu, int channelAddress, const std::uint8_t* received, int count);

// The message of a recorder status, and the whole status line of a channel (1 to 10):
// "DEVICE " + " " + n + message.
const char* RecorderStatusText(int statusCode);
std::string RecorderFailureLine(int channelNumber, int statusCode);

}  // namespace tx
