#pragma once
// The monitor's judgement of an answer: it classifies the received bytes of one transaction into an
// outcome (ErrorState) with its text and decoded values. The check takes the received bytes and their count
// explicitly, reads nothing beyond that count, never changes the caller's buffers, and allocates nothing
// (except the text function, which builds display text). The protocol dialog's device change judges the
// identification read with it too.
#include <array>
#include <cstdint>
#include <string>

#include "link/frame_codec.h"

namespace tx {

// Monitor outcomes (ErrorState).
inline constexpr int kMonitorGood = 0;
inline constexpr int kMonitorFormatError = 80;
inline constexpr int kMonitorChecksumError = 81;
inline constexpr int kMonitorExceptionAnswer = 82;
inline constexpr int kMonitorTimeout = 83;  // decided by the transaction, not by the check
inline constexpr int kMonitorEchoMismatch = 84;
inline constexpr int kMonitorEchoFault = 85;  // the adapter's echo of the request failed (transaction)

// Most words an answer in the receive buffer can carry.
inline constexpr int kMaxAnswerWords = (kReceiveBufferSize - 5) / 2;

enum class MonitorVerdict {
    Good,            // ErrorState 0: a read answer with its words, or an echoed write
    ModelA,          // ErrorState 0: the identification read answered with 0x77 or 0xE7
    WrongAddress,    // ErrorState 0, yet no good answer: "Address not correct", counted as no error
    // 80: ASCII answer without ':', too short for what its function promises, or a read answer whose byte
    // count is not two per register asked
    FormatError,
    ChecksumError,   // 81
    ReadException,   // 82: function 0x83 or 0xE7, " Read error : " + exception text
    WriteException,  // 82: function 0xE8, "Write error : " + exception text
    UnknownCommand,  // 82: any other function, or an answer to another function than the request's
    EchoMismatch,    // 84: a write answer (6 or 0x86) that does not echo the request
};

struct MonitorAnswer {
    MonitorVerdict Verdict = MonitorVerdict::Good;
    int ErrorState = kMonitorGood;
    int Function = -1;       // function byte of the answer, -1 when it did not arrive
    int ExceptionCode = -1;  // byte 2 of an exception answer
    // The answer passed address and checksum and carries function 6 or 0x86 (Verdict Good or EchoMismatch).
    bool IsWriteAnswer = false;
    // The answer names another function or register count than the request asked: not this request's
    // answer, most likely the late answer to an earlier one (Verdict UnknownCommand or FormatError).
    bool OtherRequest = false;
    int WordCount = 0;                         // registers of a good read answer (function 3 or 103)
    std::array<int, kMaxAnswerWords> Words{};  // high byte first, 0 to 65535
};

// request/requestLength: the outstanding request as sent (17 characters ASCII, 8 bytes RTU).
// received/count: the bytes that arrived (bytes beyond kReceiveBufferSize are ignored, as the
// transaction drops them). expectedAddress: the address of the outstanding request. identifying: the
// request is the identification read of poll step 0.
MonitorAnswer CheckMonitorAnswer(bool isRtu, int expectedAddress, bool identifying, const std::uint8_t* request,
                                 int requestLength, const std::uint8_t* received, int count);

// The bytes are no answer of this device to this request: noise, a cut or spoilt frame, another device's or
// another request's answer. The real answer may still be on its way (SerialLink::RejectAnswer).
bool NotThisRequestsAnswer(const MonitorAnswer& answer);

// The error-line text of a checked answer; empty for ErrorState 0 with a good answer. (A time-out,
// ErrorState 83, shows msg::kReceiveTimeout.)
std::string MonitorOutcomeText(const MonitorAnswer& answer);

}  // namespace tx
