#include "monitor/monitor_answer.h"

#include <algorithm>

#include "core/message_texts.h"

namespace tx {
namespace {

constexpr int kReadException = kFunctionRead | kExceptionFlag;          // 0x83
constexpr int kWriteException = kFunctionWrite | kExceptionFlag;        // 0x86
constexpr int kIdentifyException = kFunctionIdentify | kExceptionFlag;  // 0xE7
constexpr int kWriteAltException = kFunctionWriteAlt | kExceptionFlag;  // 0xE8

MonitorAnswer Outcome(MonitorVerdict verdict, int errorState, int function = -1) {
    MonitorAnswer answer;
    answer.Verdict = verdict;
    answer.ErrorState = errorState;
    answer.Function = function;
    return answer;
}

int ClampCount(int count, int size) { return std::clamp(count, 0, size); }

// Address, function, register and value: the fields of a request and of a write's echo.
constexpr int kFieldBytes = 6;

// An ASCII answer is ':', two characters per byte, CR and LF: nothing more, nothing in between.
bool WholeAsciiFrame(bool isRtu, int count, int decodedLength) { return isRtu || count == 2 * decodedLength + 3; }

bool IsWriteFunction(int function) { return function == kFunctionWrite || function == kFunctionWriteAlt; }

// The answer's function, exception bit aside, is the one the request used. Functions 6 and 104 count as one
// write family, so that the write exception 0xE8 still reaches a write of function 6.
bool AnswersFunction(int answerFunction, int requestFunction) {
    const int plain = answerFunction & ~kExceptionFlag;
    return plain == requestFunction || (IsWriteFunction(plain) && IsWriteFunction(requestFunction));
}

}  // namespace

MonitorAnswer CheckMonitorAnswer(bool isRtu, int expectedAddress, bool identifying, const std::uint8_t* request,
                                 int requestLength, const std::uint8_t* received, int count) {
    count = ClampCount(count, kReceiveBufferSize);
    requestLength = ClampCount(requestLength, kRequestBufferSize);

    // ASCII frames are compared as bytes; both are decoded into local copies so the caller's request
    // stays as sent.
    std::uint8_t answerBytes[kReceiveBufferSize];
    std::uint8_t requestBytes[kRequestBufferSize];
    const std::uint8_t* bytes = received;
    const std::uint8_t* sent = request;
    int length = count;
    int sentLength = requestLength;
    if (!isRtu) {
        if (count < 1 || received[0] != ':') return Outcome(MonitorVerdict::FormatError, kMonitorFormatError);
        length = DecodeAsciiAnswer(received, count, answerBytes, kReceiveBufferSize);
        sentLength = DecodeAsciiAnswer(request, requestLength, requestBytes, kRequestBufferSize);
        bytes = answerBytes;
        sent = requestBytes;
    }

    if (length < 1 || bytes[0] != expectedAddress) return Outcome(MonitorVerdict::WrongAddress, kMonitorGood);
    const int function = length >= 2 ? bytes[1] : -1;

    // Check field; `payload` is the number of bytes before it.
    int payload = 0;
    if (isRtu) {
        if (!RtuCrcHolds(bytes, length)) return Outcome(MonitorVerdict::ChecksumError, kMonitorChecksumError, function);
        payload = length - 2;
    } else {
        payload = length - 1;
        // The LRC pair is the last of the `length` pairs decoded.
        if (function != kFunctionModelA && !AsciiLrcHolds(received, 1 + 2 * length)) {
            return Outcome(MonitorVerdict::ChecksumError, kMonitorChecksumError, function);
        }
    }
    if (function < 0) return Outcome(MonitorVerdict::FormatError, kMonitorFormatError);

    // An answer to another function (a late answer to an earlier request, most often) is not this request's
    // answer. Model A's answer 0x77 to the identification read is the one expected exception.
    const int askedFunction = sentLength >= 2 ? sent[1] : -1;
    const bool modelAIdentified = identifying && (function == kFunctionModelA || function == kIdentifyException);
    if (!modelAIdentified && !AnswersFunction(function, askedFunction)) {
        MonitorAnswer other = Outcome(MonitorVerdict::UnknownCommand, kMonitorExceptionAnswer, function);
        other.OtherRequest = true;
        return other;
    }

    MonitorAnswer answer = Outcome(MonitorVerdict::Good, kMonitorGood, function);
    switch (function) {
        case kFunctionRead:
        case kFunctionIdentify: {
            // The byte count must be two per register asked, and every register it announces must lie
            // before the check field.
            const int askedRegisters = sentLength >= 6 ? sent[4] * 256 + sent[5] : -1;
            const int byteCount = payload >= 3 ? bytes[2] : -1;
            if (byteCount < 0 || 3 + byteCount > payload) {
                return Outcome(MonitorVerdict::FormatError, kMonitorFormatError, function);
            }
            if (byteCount != 2 * askedRegisters) {
                MonitorAnswer other = Outcome(MonitorVerdict::FormatError, kMonitorFormatError, function);
                other.OtherRequest = true;
                return other;
            }
            // Nothing may follow the check field: bytes beyond it would shift every value read.
            if (3 + byteCount != payload || !WholeAsciiFrame(isRtu, count, length)) {
                return Outcome(MonitorVerdict::FormatError, kMonitorFormatError, function);
            }
            answer.WordCount = byteCount / 2;
            for (int i = 0; i < answer.WordCount; ++i) answer.Words[i] = bytes[3 + 2 * i] * 256 + bytes[4 + 2 * i];
            return answer;
        }
        case kFunctionWrite:
            // Longer than an echo: bytes that are not this write's (a shorter one fails the echo test).
            if (payload > kFieldBytes || !WholeAsciiFrame(isRtu, count, length)) {
                return Outcome(MonitorVerdict::FormatError, kMonitorFormatError, function);
            }
            [[fallthrough]];
        case kWriteException:
            // An exception answer to a write never echoes the request, so it ends here as a mismatch.
            answer.IsWriteAnswer = true;
            if (!EchoMatches(sent, sentLength, bytes, payload)) {
                answer.Verdict = MonitorVerdict::EchoMismatch;
                answer.ErrorState = kMonitorEchoMismatch;
            }
            return answer;
        default: break;
    }
    if (identifying && (function == kFunctionModelA || function == kIdentifyException)) {
        answer.Verdict = MonitorVerdict::ModelA;
        return answer;
    }
    if (function == kReadException || function == kIdentifyException || function == kWriteAltException) {
        if (payload < 3) return Outcome(MonitorVerdict::FormatError, kMonitorFormatError, function);
        answer.Verdict =
            function == kWriteAltException ? MonitorVerdict::WriteException : MonitorVerdict::ReadException;
        answer.ErrorState = kMonitorExceptionAnswer;
        answer.ExceptionCode = bytes[2];
        return answer;
    }
    answer.Verdict = MonitorVerdict::UnknownCommand;
    answer.ErrorState = kMonitorExceptionAnswer;
    return answer;
}

bool NotThisRequestsAnswer(const MonitorAnswer& answer) {
    return answer.OtherRequest || answer.Verdict == MonitorVerdict::WrongAddress ||
           answer.Verdict == MonitorVerdict::FormatError || answer.Verdict == MonitorVerdict::ChecksumError;
}

std::string MonitorOutcomeText(const MonitorAnswer& answer) {
    switch (answer.Verdict) {
        case MonitorVerdict::Good:
        case MonitorVerdict::ModelA: return {};
        case MonitorVerdict::WrongAddress: return msg::kAddressNotCorrect;
        case MonitorVerdict::FormatError: return msg::kReceiveFormatError;
        case MonitorVerdict::ChecksumError: return msg::kChecksumError;
        case MonitorVerdict::ReadException:
            return std::string(msg::kReadErrorPrefix) + ExceptionText(answer.ExceptionCode);
        case MonitorVerdict::WriteException:
            return std::string(msg::kWriteErrorPrefix) + ExceptionText(answer.ExceptionCode);
        case MonitorVerdict::UnknownCommand: return msg::kUnknownCommand;
        case MonitorVerdict::EchoMismatch: return msg::kWriteCompareFail;
    }
    return {};
}

}  // namespace tx
