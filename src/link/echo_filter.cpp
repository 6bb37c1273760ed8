#include "link/echo_filter.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/message_texts.h"

namespace tx {

namespace {

bool IsAscii(const std::uint8_t* request, int length) { return length > 0 && request[0] == ':'; }

// A write to one device: the only request whose answer may repeat it byte for byte.
bool AnswerMayRepeat(const std::uint8_t* request, int length) {
    int address = -1;
    int function = -1;
    if (IsAscii(request, length)) {
        if (length < 5) return false;
        address = HexPairValue(static_cast<char>(request[1]), static_cast<char>(request[2]));
        function = HexPairValue(static_cast<char>(request[3]), static_cast<char>(request[4]));
    } else {
        if (length < 2) return false;
        address = request[0];
        function = request[1];
    }
    return address != 0 && (function == kFunctionWrite || function == kFunctionWriteAlt);
}

}  // namespace

const char* EchoFaultText(EchoFault fault) {
    switch (fault) {
        case EchoFault::None: return "";
        case EchoFault::Missing: return msg::kEchoMissing;
        case EchoFault::CutShort: return msg::kEchoCutShort;
        case EchoFault::Different: return msg::kEchoDifferent;
        case EchoFault::Unexpected: return msg::kEchoUnexpected;
    }
    return "";
}

void EchoFilter::Start(const std::uint8_t* request, int length) {
    length_ = std::clamp(length, 0, kRequestBufferSize);
    std::copy(request, request + length_, request_.begin());
    answerMayRepeat_ = AnswerMayRepeat(request_.data(), length_);
    phase_ = mode_ == EchoMode::Off || length_ == 0 ? Phase::Done : Phase::Comparing;
    matched_ = 0;
    echoDropped_ = false;
    fault_ = EchoFault::None;
}

int EchoFilter::ReleaseHeld(int matched, Released& out) const {
    std::copy(request_.begin(), request_.begin() + matched, out.begin());
    return matched;
}

int EchoFilter::Feed(std::uint8_t byte, Released& out) {
    if (fault_ != EchoFault::None) return 0;
    if (phase_ == Phase::Held) {
        // More after a whole match: the match was the echo, and this is the answer.
        adapter_ = Adapter::Echoes;
        echoDropped_ = true;
        phase_ = Phase::Done;
    }
    if (phase_ == Phase::Done) {
        out[0] = byte;
        return 1;
    }
    if (byte != request_[static_cast<std::size_t>(matched_)]) {
        if (mode_ == EchoMode::On || adapter_ == Adapter::Echoes) {
            fault_ = EchoFault::Different;
            return 0;
        }
        // No echo: what matched so far is the start of the answer.
        phase_ = Phase::Done;
        const int held = ReleaseHeld(matched_, out);
        out[static_cast<std::size_t>(held)] = byte;
        return held + 1;
    }
    if (++matched_ < length_) return 0;
    if (mode_ == EchoMode::Auto && answerMayRepeat_ && adapter_ != Adapter::Echoes) {
        if (adapter_ == Adapter::Plain) {
            phase_ = Phase::Done;  // this adapter never echoes: the repeat is the answer
            return ReleaseHeld(matched_, out);
        }
        phase_ = Phase::Held;  // echo or answer: what follows, or silence, tells
        return 0;
    }
    if (!answerMayRepeat_) adapter_ = Adapter::Echoes;
    echoDropped_ = true;
    phase_ = Phase::Done;
    return 0;
}

int EchoFilter::Silence(Released& out) {
    if (fault_ != EchoFault::None) return 0;
    switch (phase_) {
        case Phase::Done: return 0;
        case Phase::Held:
            // Nothing after a whole match of a write, on an adapter not seen to echo: it was the answer.
            phase_ = Phase::Done;
            return ReleaseHeld(matched_, out);
        case Phase::Comparing: break;
    }
    const bool echoExpected = mode_ == EchoMode::On || adapter_ == Adapter::Echoes;
    if (matched_ == 0) {
        if (mode_ == EchoMode::On) fault_ = EchoFault::Missing;
        return 0;  // Auto: no echo and no answer, an ordinary silence
    }
    if (echoExpected) {
        fault_ = EchoFault::CutShort;
        return 0;
    }
    phase_ = Phase::Done;  // a short answer that began like the request
    return ReleaseHeld(matched_, out);
}

void EchoFilter::AnswerEnded(bool isRtu, const std::uint8_t* bytes, int count) {
    if (mode_ == EchoMode::Auto && !echoDropped_ && fault_ == EchoFault::None && FrameIntact(isRtu, bytes, count)) {
        adapter_ = Adapter::Plain;
    }
}

bool EchoFilter::ReceivedEcho(const std::uint8_t* bytes, int count) const {
    // Whole requests only: a fragment as short as an answer's address and function proves nothing.
    return mode_ == EchoMode::Off && !answerMayRepeat_ && length_ >= kRtuRequestLength && count >= length_ &&
           std::equal(request_.begin(), request_.begin() + length_, bytes);
}

}  // namespace tx
