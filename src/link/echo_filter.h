#pragma once
// Separates an adapter's echo of the request from the answer, byte by byte, for one open link.
//
// An echoing adapter gives back the request before the answer. The filter compares the first bytes that
// arrive after a send with the request:
//   Off   every byte is an answer byte; only a received frame that begins with the whole request (which no
//         answer of a request that cannot be echoed by the device itself does) is called an echo, so that
//         the failure says what happened instead of a checksum or format error.
//   On    the whole request must come back first; a different, cut-short or missing echo is a fault.
//   Auto  bytes that equal the request are dropped; at the first byte that differs the bytes held so far
//         and that byte are the start of the answer (an answer begins with the request's address and
//         function, so a common start proves nothing).
// A write's answer repeats the request, so in Auto a whole match of a write may be the answer itself. Once
// the link has seen the adapter echo (a whole match before further bytes, or a whole match of a request
// that no answer repeats) it is an echo; once it has seen an intact answer without echo it is the
// answer. Until either is known, a whole match followed by silence is taken as the answer.
// What the filter learns about the adapter lasts until ForgetAdapter() (the link's Open).
#include <array>
#include <cstdint>

#include "core/echo_mode.h"
#include "link/frame_codec.h"

namespace tx {

enum class EchoFault {
    None,
    Missing,     // On: nothing came back
    CutShort,    // the echo stopped before the request's end
    Different,   // a byte of the echo differs from the request
    Unexpected,  // Off: the request came back, the adapter echoes
};

// The outcome text of an echo fault (empty for None).
const char* EchoFaultText(EchoFault fault);

// Longest run of answer bytes one call can release: the held echo and the byte that ended it.
inline constexpr int kEchoReleaseSize = kRequestBufferSize + 1;

class EchoFilter {
public:
    using Released = std::array<std::uint8_t, kEchoReleaseSize>;

    void SetMode(EchoMode mode) { mode_ = mode; }
    EchoMode Mode() const { return mode_; }
    void ForgetAdapter() { adapter_ = Adapter::Unknown; }
    bool AdapterKnown() const { return adapter_ != Adapter::Unknown; }

    // A new request was sent (length is cut to kRequestBufferSize).
    void Start(const std::uint8_t* request, int length);

    // One received byte; the bytes that now belong to the answer go to out, in order, and their number is
    // returned. Fault() tells when the byte proved the echo wrong.
    int Feed(std::uint8_t byte, Released& out);
    // The line stayed silent for the time-out: held bytes that must be the answer go to out (their number is
    // returned), or Fault() tells what is wrong with the echo.
    int Silence(Released& out);

    EchoFault Fault() const { return fault_; }
    // The answer ended; learns that the adapter does not echo when an intact frame came without any echo.
    void AnswerEnded(bool isRtu, const std::uint8_t* bytes, int count);
    // Off: the received bytes begin with the whole request although no answer repeats it.
    bool ReceivedEcho(const std::uint8_t* bytes, int count) const;

private:
    enum class Phase { Comparing, Held, Done };
    enum class Adapter { Unknown, Echoes, Plain };

    int ReleaseHeld(int matched, Released& out) const;

    EchoMode mode_ = EchoMode::Off;
    Adapter adapter_ = Adapter::Unknown;
    std::array<std::uint8_t, kRequestBufferSize> request_{};
    int length_ = 0;
    bool answerMayRepeat_ = false;  // a write to one device: its answer is the request again
    Phase phase_ = Phase::Done;
    int matched_ = 0;
    bool echoDropped_ = false;
    EchoFault fault_ = EchoFault::None;
};

}  // namespace tx
