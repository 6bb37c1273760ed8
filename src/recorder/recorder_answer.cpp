#include "recorder/recorder_answer.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/message_texts.h"

namespace tx {
namespace {

constexpr int kReadException = kFunctionRead | kExceptionFlag;  // 0x83

}  // namespace

RecorderAnswer CheckRecorderAnswer(bool isRtu, int channelAddress, const std::uint8_t* received, int count) {
    count = std::clamp(count, 0, kReceiveBufferSize);
    RecorderAnswer answer;
    if (count == 0) {
        answer.StatusCode = kRecorderTimeout;
        return answer;
    }
    // The expected answer: address, 3, byte count 4, four data bytes, then the check field.
    static_assert(kRecorderRegisters == 2, "the recorder's answer layout holds two registers");
    constexpr int kDataBytes = 7;
    constexpr int kTextLength = 2 * (kDataBytes + 1) + 1;  // ':' and the 16 characters of 8 bytes
    std::uint8_t decoded[kTextLength];
    const std::uint8_t* bytes = received;
    int length = count;
    int status = kRecorderGood;  // each failed test replaces the value of an earlier one
    if (!isRtu) {
        if (received[0] != ':') {
            status = kRecorderMismatch;
        } else {
            // The 16 characters after the ':', as far as they arrived (whole pairs only), decoded in a copy.
            const int copied = std::min(count, kTextLength);
            std::copy(received, received + copied, decoded);
            length = HexToBytes(decoded, kDataBytes + 1, copied);
            bytes = decoded;
            if (length < 1 || decoded[0] != (channelAddress & 0xFF)) status = kRecorderMismatch;
            if (length < kDataBytes + 1 || !AsciiLrcHolds(received, 2 * (kDataBytes + 1) + 1)) {
                status = kRecorderChecksumError;
            }
        }
    } else if (length < kDataBytes + 2 || !RtuCrcHolds(bytes, kDataBytes + 2)) {
        status = kRecorderChecksumError;
    }
    // An intact RTU frame from another address is not this channel's answer either (a late answer of the
    // previous channel, for one); a corrupted frame's address byte proves nothing.
    const bool otherRtuAddress = isRtu && status == kRecorderGood && bytes[0] != (channelAddress & 0xFF);
    if (length >= 2 && bytes[1] == kReadException) {
        if (length >= 3) status = bytes[2] != 0 ? bytes[2] : kRecorderZeroException;
    } else if (otherRtuAddress || (length >= 2 && bytes[1] != kFunctionRead) ||
               (length >= 3 && bytes[2] != 2 * kRecorderRegisters)) {
        // Not the answer to this read (a late answer to another request, for one).
        status = kRecorderMismatch;
    } else if (length >= 4 && bytes[3] == 0x80) {
        status = kRecorderInputFail;
    }
    // The answer is exactly as long as the read asks: more would be another frame run into this one.
    constexpr int kAnswerLength = kDataBytes + 2;
    if (status == kRecorderGood && count != (isRtu ? kAnswerLength : 2 * (kDataBytes + 1) + 3)) {
        status = kRecorderMismatch;
    }
    answer.StatusCode = status;
    if (status == kRecorderGood) answer.Value = static_cast<std::int16_t>((bytes[3] << 8) | bytes[4]);
    return answer;
}

int RecorderEchoStatus(EchoFault fault) { return kRecorderEchoFaultBase + static_cast<int>(fault); }

const char* RecorderStatusText(int statusCode) {
    if (statusCode > kRecorderEchoFaultBase && statusCode <= RecorderEchoStatus(EchoFault::Unexpected)) {
        return EchoFaultText(static_cast<EchoFault>(statusCode - kRecorderEchoFaultBase));
    }
    switch (statusCode) {
        case kRecorderTimeout: return msg::kReceiveTimeout;
        case kRecorderMismatch: return msg::kDataDoesNotMatch;
        case kRecorderChecksumError: return msg::kChecksumError;
        case kRecorderInputFail: return msg::kInputUnstable;
        default: return ExceptionText(statusCode);
    }
}

std::string RecorderFailureLine(int channelNumber, int statusCode) {
    return std::string(msg::kDevicePrefix) + " " + std::to_string(channelNumber) + RecorderStatusText(statusCode);
}

}  // namespace tx
