/*
 * Judges whether received bytes can answer a sent request. Decode first brings both frames to byte
 * form: RTU bytes are copied once their CRC holds, while ASCII text is checked for its LRC and
 * framing and then decoded into pairs. AnswerFits then compares the address, the function or its
 * exception form, and the payload length the request calls for. RequestAddress and RtuAnswerLength
 * read the same request layout before any answer exists.
 */
#include "link/answer_fit.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace tx {
namespace {

bool IsWrite(int function) { return function == kFunctionWrite || function == kFunctionWriteAlt; }
bool IsRead(int function) { return function == kFunctionRead || function == kFunctionIdentify; }

// Request and answer as bytes (ASCII decoded), with the answer's check field still at its end.
struct Frames {
    std::uint8_t Request[kRequestBufferSize];
    int RequestLength = 0;
    std::uint8_t Answer[kReceiveBufferSize];
    int AnswerLength = 0;
};

bool Decode(bool isRtu, const std::uint8_t* request, int requestLength, const std::uint8_t* answer,
            int answerLength, Frames& out) {
    // Clamping keeps the copies and decodes below inside the Frames buffers; a negative length
    // becomes 0.
    requestLength = std::clamp(requestLength, 0, kRequestBufferSize);
    answerLength = std::clamp(answerLength, 0, kReceiveBufferSize);
    if (isRtu) {
        std::copy_n(request, requestLength, out.Request);
        std::copy_n(answer, answerLength, out.Answer);
        out.RequestLength = requestLength;
        out.AnswerLength = answerLength;
        return RtuCrcHolds(answer, answerLength);
    }
    // Model A's own answer to the identification (0x77) carries no LRC worth the name: it is not checked.
    std::uint8_t head[2];
    // Seven characters are enough for ':' plus the address and function pairs; head[1] is the
    // function byte.
    const bool modelA = DecodeAsciiAnswer(answer, std::min(answerLength, 7), head, 2) == 2 && head[1] == kFunctionModelA;
    // The two characters dropped are CR LF, so the last pair AsciiLrcHolds reads is the LRC.
    if (!modelA && !AsciiLrcHolds(answer, answerLength - 2)) return false;
    if (answerLength < 5 || answer[0] != ':' || answer[answerLength - 2] != '\r' || answer[answerLength - 1] != '\n') {
        return false;
    }
    out.RequestLength = DecodeAsciiAnswer(request, requestLength, out.Request, kRequestBufferSize);
    out.AnswerLength = DecodeAsciiAnswer(answer, answerLength, out.Answer, kReceiveBufferSize);
    // Every character between ':' and CR LF is part of a pair.
    return answerLength == 2 * out.AnswerLength + 3;
}

}  // namespace

int RequestAddress(bool isRtu, const std::uint8_t* request, int length) {
    if (isRtu) return length >= 1 ? request[0] : -1;
    std::uint8_t address[1];
    return length >= 3 && request[0] == ':' && DecodeAsciiAnswer(request, 5, address, 1) == 1 ? address[0] : -1;
}

int RtuAnswerLength(const std::uint8_t* request, int length) {
    if (length < 6) return 0;
    // Bytes 4 and 5 hold the register count, so a read of 2 registers expects 5 + 4 = 9 bytes:
    // address, function, byte count, four data bytes and the CRC.
    if (IsRead(request[1])) return 5 + 2 * (request[4] * 256 + request[5]);
    if (IsWrite(request[1])) return 8;
    return 0;
}

bool AnswerFits(bool isRtu, const std::uint8_t* request, int requestLength, const std::uint8_t* answer,
                int answerLength) {
    Frames frames;
    if (!Decode(isRtu, request, requestLength, answer, answerLength, frames)) return false;
    const std::uint8_t* sent = frames.Request;
    const std::uint8_t* got = frames.Answer;
    // ASCII keeps a one-byte LRC at the end, while RTU keeps a two-byte CRC.
    const int payload = frames.AnswerLength - (isRtu ? 2 : 1);  // bytes before the check field
    if (frames.RequestLength < 6 || payload < 3 || got[0] != sent[0]) return false;
    const int function = got[1];
    const int asked = sent[1];
    if (asked == kFunctionIdentify && function == kFunctionModelA) return true;
    if (function & kExceptionFlag) {
        const int plain = function & ~kExceptionFlag;
        // An exception answer is the address, the function with bit 7 set and one code byte; a
        // write exception fits either write function.
        return payload == 3 && (plain == asked || (IsWrite(plain) && IsWrite(asked)));
    }
    if (function != asked) return false;
    // For a 2-register read, got[2] must be 4 and the payload 7 bytes.
    if (IsRead(asked)) return got[2] == 2 * (sent[4] * 256 + sent[5]) && payload == 3 + got[2];
    if (IsWrite(asked)) return payload == 6 && std::equal(sent, sent + 6, got);
    return false;
}

}  // namespace tx
