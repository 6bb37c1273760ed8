#pragma once
// One request, one answer: the transaction that every tool runs on its serial port.
//
// A SerialLink drives one ComPort for one tool, as the tool's LinkPolicy says:
//   Open(settings)       sets the port number and line settings, opens the port, takes the policy's PortOwner
//                        value and creates the one timer trigger of this open port (stopped).
//   Send(frame, options) waits the RTU gap when asked, clears the receive state and drops whatever already
//                        waits in the port, arms the time-out and sends (or sends, then arms), and marks the
//                        request outstanding; while the line settles it is held first.
//   trigger events       drop the adapter's echo of the request (EchoFilter, by the link's EchoMode), collect
//                        the answer bytes; the link calls the AnswerHandler exactly once per request, when the
//                        answer is complete, the line stayed silent for the time-out, or the echo failed.
//                        After an echo the time-outs and the RTU length goal count from its end.
//   RejectAnswer()       the tool found the answer that just ended bad: the line settles before the next
//                        request (see kSettleSlackTicks). A request that ended by its time-out settles the
//                        line by itself where the policy asks (see kLateQuietMinTicks).
//   Close()              PortOwner 0, trigger stopped, port closed; an outstanding request is forgotten.
// The handler may call Send or Close at once: the link has finished its own bookkeeping before it calls.
// The port must deliver its events from the event loop, never from inside a call the link makes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/comm_settings.h"
#include "link/clock.h"
#include "link/com_port.h"
#include "link/echo_filter.h"
#include "link/frame_codec.h"
#include "link/traffic_sink.h"

namespace tx {

// The RTU gap: a request leaves only when MORE than this many ms have passed since the tool's start point.
inline constexpr int kRtuGapMs = 20;
// First byte count of an RTU answer whose length is not known yet (function and byte count tell more).
inline constexpr int kUnknownRtuLength = 250;
// Bytes that ended a request on arriving without being its answer (noise with an LF, a spoilt or foreign
// frame: RejectAnswer; or an echo that went wrong) may have come before the real answer, which would then
// meet the next request. So the line settles first: the next request is held, whatever arrives is dropped,
// and the request leaves once the line has been quiet for the earlier request's time-out, counted from its
// last byte. An answer to it begins within that time-out of its send, so it would have broken the quiet.
// A line that never goes quiet holds the request at most that time-out plus these ticks from the
// rejection: an answer to the earlier request has begun by the time-out, and the longest the link keeps
// (kReceiveBufferSize bytes) takes 458 ms at 2400 bit/s, so it is over by then.
inline constexpr int kSettleSlackTicks = 10;
// A request that ended by its time-out may still be answered, late. A tool whose policy asks for it then
// lets the line settle too, so that the late answer never meets the next request: for the request's time-out
// but at least these ticks, since an RTU time-out (2 ticks) is shorter than the answer time of a slow
// controller. The one exception is an identical retry, which leaves at once: the late answer to its twin
// says what its own would. Once the retry has ended on bytes its own answer may still be on its way, so
// the line settles after it as after a rejected answer.
inline constexpr int kLateQuietMinTicks = 6;

// What a tool asks of its transactions. Each tool builds its own value (MonitorLinkPolicy,
// RecorderLinkPolicy, ProtocolLinkPolicy); the link knows no tool. In every policy an ASCII answer is
// complete when a burst ends with LF.
struct LinkPolicy {
    int PortOwner = 0;          // the PortOwner value the tool holds while its port is open
    bool ArmThenSend = true;    // arm the time-out, then send the request; false: send, then arm
    // After every burst of answer bytes the time-out is armed again with these ticks; 0: with the request's
    // own time-out. (After a burst of echo only, always with the request's time-out.)
    int RearmTicks = 0;
    // An RTU answer is complete at its length goal (from function and byte count); false: only silence ends
    // it.
    bool RtuEndsByLength = true;
    // An RTU answer shorter than SendOptions::ExpectedLength that ends by silence gets one more time-out
    // period first: it may be the start of a slow long one.
    bool ShortRtuGrace = false;
    // ASCII bytes without LF that end by the time-out are handed over as LinkEnd::Silence; false: as
    // LinkEnd::NoAnswer (the bytes still shown). RTU bytes that end by the time-out are always Silence.
    bool AsciiSilenceAnswers = false;
    // A request that ended by its time-out may still be answered, late: the line settles before the next
    // request (see kLateQuietMinTicks).
    bool SettleAfterTimeout = true;
};

// Answer time-out in 55 ms ticks of an RTU request at this baud rate: 2 at 9600 bit/s and above, else 3.
int RtuAnswerTimeoutTicks(int baudRate);

// How a transaction ended.
enum class LinkEnd {
    Complete,  // the frame end was seen: LF in ASCII, the length goal in RTU
    Silence,   // the time-out ended it after bytes had arrived (a short RTU answer, or ASCII text without LF
               // where LinkPolicy::AsciiSilenceAnswers)
    NoAnswer,  // the time-out ended it and nothing usable arrived (nothing at all, or ASCII without LF
               // elsewhere); Bytes still shows whatever did arrive
    EchoFault, // the adapter's echo was missing, cut short or different (LinkResult::Echo); no answer bytes
};

struct LinkResult {
    LinkEnd End = LinkEnd::NoAnswer;
    // Bytes stored, at most kReceiveBufferSize; later bytes of an over-long answer are read and dropped.
    // Count > 0 also tells that bytes arrived during the request (the monitor clears its run of
    // consecutive time-outs on that).
    int Count = 0;
    std::array<std::uint8_t, kReceiveBufferSize> Bytes{};  // a copy: the tool may decode it in place
    std::uint8_t LastByte = 0;                              // last byte read (also when dropped)
    EchoFault Echo = EchoFault::None;                       // what went wrong with the echo (End EchoFault)
    // The request was the identical retry of one that timed out: an answer to it may be the late one.
    bool Retry = false;
};

// Line settings for the port from the communication settings (parity code 3 leaves the parity as it is).
LineSettings LineSettingsOf(const CommSettings& settings);

struct SendOptions {
    int TimeoutTicks = 2;  // the request's time-out in ticks (each tool has its rule)
    // The full length of the expected answer (LinkPolicy::ShortRtuGrace); 0: no extra period.
    int ExpectedLength = 0;
    // RTU framing only: the request leaves only once more than kRtuGapMs have passed since this
    // Clock::NowMs() reading (the tool's start point). Empty: no gap.
    std::optional<std::int64_t> RtuGapSince;
    // False for a broadcast: nobody answers it, so its time-out leaves no late answer to wait for.
    bool AnswerExpected = true;
};

// Waits on the clock until more than kRtuGapMs have passed since sinceMs (a Clock::NowMs() reading).
void WaitRtuGap(Clock& clock, std::int64_t sinceMs);

class SerialLink {
public:
    using AnswerHandler = std::function<void(const LinkResult& result)>;

    // portOwner: the program's PortOwner (AppState::PortOwner); may be null where nothing else shares the
    // line (the command-line tool, benchmarks). The link installs itself as the port's trigger handler.
    SerialLink(ComPort& port, Clock& clock, const LinkPolicy& policy, int* portOwner = nullptr);
    ~SerialLink();  // closes the port if it is open and leaves the port without a handler
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    void SetAnswerHandler(AnswerHandler handler) { handler_ = std::move(handler); }
    // The traffic log, or null for none: told of every frame sent and of every transaction's end.
    void SetTrafficSink(TrafficSink* sink) { sink_ = sink; }

    // Does nothing and returns true when the link's port is already open. Otherwise sets port number and
    // line settings, opens, and on success sets PortOwner and creates the trigger. On failure returns false,
    // PortOwner is left as it was, and ErrorText() says why.
    bool Open(const CommSettings& settings);
    void Close();
    bool IsOpen() const { return open_; }
    // The link is open but its port has gone (an adapter unplugged): requests then end as NoAnswer.
    // Close() and Open() again to try the device anew.
    bool PortLost() const { return open_ && !port_.IsOpen(); }
    std::string ErrorText() const { return port_.ErrorText(); }

    // The automatic search changes line settings and framing on the open port between probes.
    void ApplyLineSettings(const LineSettings& settings) { port_.SetLineSettings(settings); }
    void SetRtu(bool isRtu) { isRtu_ = isRtu; }
    // What the adapter does with the bytes it sends (Off until set). What the link has learnt about the
    // adapter in Auto is forgotten at every Open.
    void SetEchoMode(EchoMode mode) { echo_.SetMode(mode); }
    EchoMode GetEchoMode() const { return echo_.Mode(); }
    // Auto: the link has seen whether this adapter echoes since it was opened.
    bool EchoKnown() const { return echo_.AdapterKnown(); }
    bool IsRtu() const { return isRtu_; }

    // Sends one request, or holds it while the line settles (it is outstanding from now on either way).
    // Returns false (and sends nothing) when the link is not open. A request still outstanding is
    // forgotten; tools should not send while Waiting().
    bool Send(const std::uint8_t* frame, int length, const SendOptions& options);
    // Forgets the outstanding request: no handler call, and a held request is never sent. Its time-out is
    // stopped; a settling line goes on settling for the next request.
    void Abandon();
    // Called by the tool's answer handler when the answer is none for this request (spoilt, cut short,
    // from another device or request): the line settles before the next request leaves. A request that
    // ended by a time-out needs no call: the link settles after it by itself where the tool waits for late
    // answers.
    void RejectAnswer();

    bool Waiting() const { return waiting_; }      // WaitingForAnswer / AnswerPending
    bool Settling() const { return settling_; }    // the line must go quiet before a request leaves
    bool RtuPartialSeen() const { return partialSeen_; }
    int ReceivedCount() const { return count_; }
    int TimerHandle() const { return handle_; }
    const LinkPolicy& Policy() const { return policy_; }

private:
    void OnTrigger(TriggerKind kind, int handle, int data);
    void Transmit(const std::uint8_t* frame, int length, const SendOptions& options);
    void BeginSettle(int ticks);
    void OnSettleEvent(TriggerKind kind, int handle);
    void OnData(int reported);
    void OnTimeout();
    void StoreByte(std::uint8_t byte);
    void StoreReleased(int released);
    bool FrameComplete() const;
    void Arm(int ticks);
    void Stop();
    void Finish(LinkEnd end);
    void Report(TrafficDirection direction, TrafficEnd end, const std::uint8_t* bytes, int length);

    ComPort& port_;
    Clock& clock_;
    LinkPolicy policy_;
    int* portOwner_;
    AnswerHandler handler_;
    TrafficSink* sink_ = nullptr;

    bool open_ = false;
    bool isRtu_ = false;
    int handle_ = 0;

    // The settling line, and the request it holds (while waiting_).
    bool settling_ = false;
    bool settleAfterTimeout_ = false;  // the settle began at a time-out: an identical retry may leave
    bool retryOfTimedOut_ = false;     // the outstanding request is such a retry
    std::vector<std::uint8_t> lastFrame_;  // the request last transmitted
    int settleTicks_ = 0;
    std::int64_t settleSinceMs_ = 0;
    std::vector<std::uint8_t> heldFrame_;
    SendOptions heldOptions_;

    // State of the current request.
    bool waiting_ = false;
    bool endedOnData_ = false;     // it ended as bytes arrived (not by a time-out of silence)
    bool endedOnSilence_ = false;  // it ended by silence after bytes had arrived (LinkEnd::Silence)
    int timeoutTicks_ = 2;
    int expectedLength_ = 0;
    bool answerExpected_ = true;
    bool partialSeen_ = false;
    std::array<std::uint8_t, kReceiveBufferSize> buffer_{};
    int count_ = 0;
    std::uint8_t lastByte_ = 0;
    int lengthGoal_ = kUnknownRtuLength;
    EchoFilter echo_;
    EchoFilter::Released released_{};
};

}  // namespace tx
