#pragma once
// One request, one answer: the transaction that every tool runs on its serial port.
//
// A SerialLink drives one ComPort for one tool, as the tool's LinkPolicy says:
//   Open(settings)       sets the port number and line settings, opens the port, takes the policy's PortOwner
//                        value and creates the one timer trigger of this open port (stopped).
//   Send(frame, options) waits the RTU gap when asked, clears the receive state and drops whatever already
//                        waits in the port, arms the time-out and sends (or sends, then arms), and marks the
//                        request outstanding; while an earlier request holds the line it is held first.
//   trigger events       drop the adapter's echo of the request (EchoFilter, by the link's EchoMode), collect
//                        the answer bytes; the link calls the AnswerHandler exactly once per request, when the
//                        answer is complete, the line stayed silent for the time-out, or the echo failed.
//                        After an echo the time-outs and the RTU length goal count from its end.
//   RejectAnswer()       the tool found the answer that just ended none of this request's: the request still
//                        holds the line (see below).
//   Close()              PortOwner 0, trigger stopped, port closed; an outstanding request is forgotten.
// The handler may call Send or Close at once: the link has finished its own bookkeeping before it calls.
// The port must deliver its events from the event loop, never from inside a call the link makes.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
// One answer, one request. Serial Modbus carries no transaction number: the only proof that an answer
// belongs to a request is that no other request was on the wire when it came. So a request that did not
// get its own answer (a time-out, or bytes that do not fit it) still holds the line: no other request, and
// not its identical retry either, leaves until the line has been quiet for the device's quiet time,
// counted from the last byte seen on it (sent or received). Bytes that arrive meanwhile are collected, not
// dropped: an answer that fits the request (answer_fit.h) is its late answer, handed to the retry that
// waits for it (so the retry need not go out at all) or, when its owner has moved on, dropped. Each sending
// of a request is answered at most once, so once every sending has had its answer the line is free at once.
// The quiet time of a device (per address on this link) is the request's time-out; after a time-out, where
// the tool holds then, kQuietPerTimeout times that, counted from the request's sending, and at least
// kLeastQuietTicks; and at least kQuietPerLateness times the longest lateness seen from that device (a
// fitting answer that came while the line was held, counted from the newest sending, when that is more
// than its time-out), at most kMostQuietMs; a sending older than that is no longer waited for. A device
// that answers late once is waited for as late the next time.
// An answer to a retry may be its twin's (the first sending's, late): the line is then held for
// kTwinQuietPerGap times as long as the sendings were apart, for the retry's own. A second answer then confirms the
// lateness; a quiet line says the first sending was lost, and teaches nothing (the quiet time never grows
// by a lost answer). A line that is never quiet holds a request at most twice the quiet time.
inline constexpr int kQuietPerTimeout = 2;
inline constexpr int kLeastQuietTicks = 6;  // an RTU time-out (2 ticks) is shorter than a slow answer
inline constexpr double kQuietPerLateness = 1.5;
// The hold for a twin, in times the gap between the sendings: with kQuietPerTimeout, an answer up to six
// time-outs late is never taken by a later request.
inline constexpr int kTwinQuietPerGap = 2;
inline constexpr int kMostQuietMs = 10'000;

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
    // A request that ended by its time-out, or whose bytes did not fit it, may still be answered: it holds
    // the line for its device's quiet time (see kLeastQuietTicks). False: the next request goes at once
    // (the search's probes, each at another address or line setting); RejectAnswer still holds.
    bool HoldUnanswered = true;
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
    // The answer came after the request's time-out, while the request held the line (its retry, held,
    // takes it): a late answer. (An answer to a retry that went out may be its own or its twin's: not
    // called late, the link cannot tell.)
    bool Late = false;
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

    // Sends one request, or holds it while the line is held (it is outstanding from now on either way).
    // Returns false (and sends nothing) when the link is not open. A request still outstanding is
    // forgotten; tools should not send while Waiting().
    bool Send(const std::uint8_t* frame, int length, const SendOptions& options);
    // Forgets the outstanding request: no handler call, and a held request is never sent. Its time-out is
    // stopped; a sending on the wire still holds the line, as one that timed out does.
    void Abandon();
    // Called by the tool's answer handler when the answer is none for this request (spoilt, cut short,
    // from another device or request): the request holds the line. A request that ended by a time-out needs
    // no call: it holds by itself where the policy says so.
    void RejectAnswer();

    bool Waiting() const { return waiting_; }  // WaitingForAnswer / AnswerPending
    // A request that got no answer holds the line: the next request (or its retry) is held until it is quiet.
    bool Holding() const { return holding_; }
    // The quiet time this link waits for the device at this address after a request of this time-out.
    // afterTimeout: the request ended by its time-out (see kQuietPerTimeout).
    int QuietMs(int address, int timeoutTicks, bool afterTimeout = true) const;
    // An answer from this address has come after its request's time-out since the link was opened.
    bool AnsweredLate(int address) const { return learntQuietMs_.count(address) != 0; }
    bool RtuPartialSeen() const { return partialSeen_; }
    int ReceivedCount() const { return count_; }
    int TimerHandle() const { return handle_; }
    const LinkPolicy& Policy() const { return policy_; }

private:
    void OnTrigger(TriggerKind kind, int handle, int data);
    void Transmit(const std::uint8_t* frame, int length, const SendOptions& options);
    void BeginHold(bool afterBytes);
    void ArmQuiet();
    void EndHold();
    void OnHoldEvent(TriggerKind kind, int handle);
    void CollectLateByte(std::uint8_t byte);
    void TakeLateAnswer(const std::uint8_t* bytes, int length);
    void AnswerOneSending(bool held);
    void ForgetOldSendings();
    void ReportQuietTime(int address, int quietMs, std::int64_t latenessMs);
    void ReportTwinHold();
    void ReportNote(std::string text);
    void ForgetLine();
    bool HeldIsRetry() const;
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

    // The request that holds the line: its frame, how many of its sendings are still unanswered, its first
    // sending and its device. Identical frames sent one after another while one is unanswered are sendings
    // of one request (its retries).
    std::vector<std::uint8_t> lastFrame_;
    std::deque<std::int64_t> unanswered_;  // when each unanswered sending left, oldest first
    std::int64_t answeredSentMs_ = 0;      // the sending the last answer was taken for
    int lastTimeoutTicks_ = 2;
    std::int64_t lastSeenMs_ = 0;  // the last byte seen on the line, sent or received
    std::map<int, int> learntQuietMs_;
    // The hold after an answer that may have been an older sending's, while the newest's may still come.
    int twinQuietMs_ = 0;

    // The held line, the request it holds (while waiting_) and the bytes that arrive meanwhile.
    bool holding_ = false;
    bool holdAfterTimeout_ = false;  // the hold being armed began at a time-out
    bool holdAfterBytes_ = false;    // the hold began on bytes that were no answer: a quiet end forgets the request
    std::int64_t holdSinceMs_ = 0;
    std::vector<std::uint8_t> heldFrame_;
    SendOptions heldOptions_;
    std::array<std::uint8_t, kReceiveBufferSize> lateBytes_{};
    int lateCount_ = 0;

    // State of the current request.
    bool waiting_ = false;
    bool endedOnData_ = false;     // it ended as bytes arrived (not by a time-out of silence)
    bool endedOnSilence_ = false;  // it ended by silence after bytes had arrived (LinkEnd::Silence)
    bool answerCounted_ = false;   // the answer it ended on fitted, and answered one sending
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
