#include "link/serial_link.h"

#include <algorithm>

#include "core/app_state.h"
#include "link/answer_fit.h"

namespace tx {

namespace {

constexpr std::uint8_t kLf = 0x0A;

int QuietFor(std::int64_t ms) { return static_cast<int>(std::min<std::int64_t>(kMostQuietMs, ms)); }

}  // namespace

int RtuAnswerTimeoutTicks(int baudRate) { return baudRate >= 9600 ? 2 : 3; }

LineSettings LineSettingsOf(const CommSettings& settings) {
    LineSettings line;
    line.BaudRate = settings.BaudRate;
    line.DataBits = settings.DataBits;
    line.ParityCode = settings.ParityCode;
    line.StopBits = settings.StopBits;
    return line;
}

void WaitRtuGap(Clock& clock, std::int64_t sinceMs) {
    // The gap was first measured on the wall clock's seconds and milliseconds, adding 1000 when the second
    // had changed. A monotonic millisecond count gives that difference directly, and also stays right when
    // the wall clock is set or more than a second has passed.
    for (;;) {
        const std::int64_t elapsed = clock.NowMs() - sinceMs;
        if (elapsed > kRtuGapMs) return;
        clock.WaitMs(static_cast<int>(kRtuGapMs + 1 - elapsed));
    }
}

SerialLink::SerialLink(ComPort& port, Clock& clock, const LinkPolicy& policy, int* portOwner)
    : port_(port), clock_(clock), policy_(policy), portOwner_(portOwner) {
    port_.SetTriggerHandler([this](TriggerKind kind, int handle, int data) { OnTrigger(kind, handle, data); });
}

SerialLink::~SerialLink() {
    Close();
    port_.SetTriggerHandler(nullptr);
}

bool SerialLink::Open(const CommSettings& settings) {
    if (open_) return true;
    port_.SetPortNumber(settings.PortNumber);
    port_.SetLineSettings(LineSettingsOf(settings));
    // PortOwner is taken only once the port is really open: a port that failed to open must not keep the
    // other tools out.
    if (!port_.Open()) return false;
    open_ = true;
    isRtu_ = settings.IsRtu;
    echo_.ForgetAdapter();  // the port may now lead to another adapter
    if (portOwner_ != nullptr) *portOwner_ = policy_.PortOwner;
    handle_ = port_.AddTimerTrigger();
    Stop();
    waiting_ = false;
    ForgetLine();
    endedOnData_ = false;
    return true;
}

void SerialLink::Close() {
    if (!open_) return;
    if (portOwner_ != nullptr) *portOwner_ = kPortFree;
    Stop();
    port_.Close();
    open_ = false;
    waiting_ = false;
    ForgetLine();
    handle_ = 0;
}

// A port opened anew may lead to other devices: nothing holds it, and nothing is known of their lateness.
void SerialLink::ForgetLine() {
    holding_ = false;
    unanswered_.clear();
    twinQuietMs_ = 0;
    lateCount_ = 0;
    lastFrame_.clear();
    learntQuietMs_.clear();
}

int SerialLink::QuietMs(int address, int timeoutTicks, bool afterTimeout) const {
    int quiet = timeoutTicks * kTickMs;
    if (afterTimeout && policy_.HoldUnanswered) quiet = std::max(kQuietPerTimeout * quiet, kLeastQuietTicks * kTickMs);
    const auto learnt = learntQuietMs_.find(address);
    if (learnt != learntQuietMs_.end()) quiet = std::max(quiet, learnt->second);
    return quiet;
}

bool SerialLink::Send(const std::uint8_t* frame, int length, const SendOptions& options) {
    if (!open_) return false;
    if (holding_) {
        heldFrame_.assign(frame, frame + (length > 0 ? length : 0));
        heldOptions_ = options;
        waiting_ = true;
        return true;
    }
    Transmit(frame, length, options);
    return true;
}

void SerialLink::Transmit(const std::uint8_t* frame, int length, const SendOptions& options) {
    if (isRtu_ && options.RtuGapSince) WaitRtuGap(clock_, *options.RtuGapSince);

    // A fresh receive state, and nothing left over in the port: a line that held for an earlier request
    // has been quiet, so what waits is noise (from a probe at a wrong baud rate, say).
    Stop();
    port_.DiscardInput();
    buffer_.fill(0);
    count_ = 0;
    lastByte_ = 0;
    lengthGoal_ = kUnknownRtuLength;
    partialSeen_ = false;
    endedOnData_ = false;
    endedOnSilence_ = false;
    answerCounted_ = false;
    timeoutTicks_ = options.TimeoutTicks;
    expectedLength_ = options.ExpectedLength;
    answerExpected_ = options.AnswerExpected;
    ForgetOldSendings();
    const bool retry = !unanswered_.empty() && length == static_cast<int>(lastFrame_.size()) &&
                       std::equal(frame, frame + length, lastFrame_.begin());
    if (!retry) {
        // Another request: the one before has had its answer, or the line was quiet for its device's time.
        lastFrame_.assign(frame, frame + (length > 0 ? length : 0));
        unanswered_.clear();
    }
    if (answerExpected_) unanswered_.push_back(clock_.NowMs());
    lastTimeoutTicks_ = timeoutTicks_;
    echo_.Start(frame, length);

    if (sink_ != nullptr) Report(TrafficDirection::Sent, TrafficEnd::None, frame, length);
    if (policy_.ArmThenSend) {
        Arm(timeoutTicks_);
        port_.SendBlock(frame, length);
    } else {
        port_.SendBlock(frame, length);
        Arm(timeoutTicks_);
    }
    lastSeenMs_ = clock_.NowMs();
    waiting_ = true;
}

void SerialLink::Abandon() {
    if (holding_) {
        waiting_ = false;  // the held request never went out: nothing to stop or log
        return;
    }
    if (open_) Stop();
    if (sink_ != nullptr && waiting_) {
        Report(TrafficDirection::Received, TrafficEnd::Abandoned, buffer_.data(), count_);
    }
    const bool onTheWire = waiting_;
    waiting_ = false;
    // Its answer may still come.
    if (open_ && onTheWire && !unanswered_.empty()) BeginHold(false);
}

void SerialLink::RejectAnswer() {
    if (!open_ || waiting_ || !(endedOnData_ || endedOnSilence_)) return;
    // The tool knows better: that was no sending's answer.
    if (answerCounted_ || unanswered_.empty()) unanswered_.push_front(answeredSentMs_);
    answerCounted_ = false;
    if (!holding_) BeginHold(true);
}

void SerialLink::BeginHold(bool afterBytes) {
    holding_ = true;
    holdAfterBytes_ = afterBytes;
    holdSinceMs_ = clock_.NowMs();
    lateCount_ = 0;
    ArmQuiet();
}

// Arms the trigger for the rest of the quiet time from the last byte seen; ends the hold when it is over,
// or when the line has not been quiet for twice that time (a line that is never quiet must not stop the
// tool: its next request's answer then shows what the line carries).
void SerialLink::ArmQuiet() {
    const int address = RequestAddress(isRtu_, lastFrame_.data(), static_cast<int>(lastFrame_.size()));
    const int quietMs = std::max(QuietMs(address, lastTimeoutTicks_, holdAfterTimeout_), twinQuietMs_);
    const std::int64_t endMs = std::min(lastSeenMs_ + quietMs, holdSinceMs_ + 2 * static_cast<std::int64_t>(quietMs));
    const std::int64_t leftMs = endMs - clock_.NowMs();
    if (leftMs <= 0) {
        EndHold();
        return;
    }
    Arm(static_cast<int>((leftMs + kTickMs - 1) / kTickMs));
}

void SerialLink::EndHold() {
    Stop();
    holding_ = false;
    if (twinQuietMs_ > 0 || holdAfterBytes_) {
        // The line stayed quiet after an answer that might have been an older sending's: it was the newest's,
        // and the older ones were lost. Or after bytes that were no answer: they were the device's, spoilt.
        unanswered_.clear();
        twinQuietMs_ = 0;
    }
    if (lateCount_ > 0 && sink_ != nullptr) {
        Report(TrafficDirection::Received, TrafficEnd::Misfit, lateBytes_.data(), lateCount_);
    }
    lateCount_ = 0;
    if (waiting_) Transmit(heldFrame_.data(), static_cast<int>(heldFrame_.size()), heldOptions_);
}

bool SerialLink::HeldIsRetry() const { return policy_.HoldUnanswered && waiting_ && heldFrame_ == lastFrame_; }

void SerialLink::OnHoldEvent(TriggerKind kind, int handle) {
    if (kind == TriggerKind::DataAvailable) {
        const int available = port_.BytesWaiting();
        if (available == 0) return;  // nothing arrived after all
        lastSeenMs_ = clock_.NowMs();
        for (int i = 0; i < available && holding_; ++i) CollectLateByte(port_.ReadChar());
        if (holding_) ArmQuiet();
        return;
    }
    if (handle == handle_) EndHold();  // quiet for the time armed (the trigger expires no earlier)
}

// A byte that arrived while the line was held: the end of a frame that fits the request is its late answer.
void SerialLink::CollectLateByte(std::uint8_t byte) {
    if (lateCount_ == kReceiveBufferSize) {
        // Longer than any answer: what came first can be no part of one.
        if (sink_ != nullptr) Report(TrafficDirection::Received, TrafficEnd::Misfit, lateBytes_.data(), lateCount_);
        lateCount_ = 0;
    }
    lateBytes_[static_cast<std::size_t>(lateCount_++)] = byte;
    const int sent = static_cast<int>(lastFrame_.size());
    if (!isRtu_) {
        if (byte != kLf) return;
        // The frame begins at its last ':'; anything before it was noise.
        int start = lateCount_ - 1;
        while (start > 0 && lateBytes_[static_cast<std::size_t>(start)] != ':') --start;
        const int length = lateCount_ - start;
        if (AnswerFits(false, lastFrame_.data(), sent, lateBytes_.data() + start, length)) {
            TakeLateAnswer(lateBytes_.data() + start, length);
        }
        return;
    }
    for (const int length : {RtuAnswerLength(lastFrame_.data(), sent), kRtuExceptionLength}) {
        if (length <= 0 || length > lateCount_) continue;
        const std::uint8_t* frame = lateBytes_.data() + (lateCount_ - length);
        if (AnswerFits(true, lastFrame_.data(), sent, frame, length)) {
            TakeLateAnswer(frame, length);
            return;
        }
    }
}

// The late answer of one sending: its retry, when one waits, takes it; otherwise its owner has had its end
// and it is dropped. Either way the line is free once every sending has had its answer.
void SerialLink::TakeLateAnswer(const std::uint8_t* bytes, int length) {
    const int before = lateCount_ - length;  // noise that came first
    if (before > 0 && sink_ != nullptr) Report(TrafficDirection::Received, TrafficEnd::Misfit, lateBytes_.data(), before);
    AnswerOneSending(true);
    lateCount_ = 0;
    const bool taken = HeldIsRetry();
    if (!taken) {
        if (sink_ != nullptr) Report(TrafficDirection::Received, TrafficEnd::LateDropped, bytes, length);
        if (unanswered_.empty()) EndHold();
        return;
    }
    Stop();
    holding_ = !unanswered_.empty();
    waiting_ = false;
    LinkResult result;
    result.End = LinkEnd::Complete;
    result.Count = length;
    std::copy_n(bytes, length, result.Bytes.begin());
    result.LastByte = bytes[length - 1];
    result.Late = true;
    // The tool judges it as it judges any answer (RejectAnswer when it is none).
    count_ = length;
    std::copy_n(bytes, length, buffer_.begin());
    endedOnData_ = true;
    answerCounted_ = true;
    if (sink_ != nullptr) Report(TrafficDirection::Received, TrafficEnd::LateAnswer, bytes, length);
    if (holding_) {
        ReportTwinHold();
        ArmQuiet();
    }
    if (handler_) handler_(result);
}

// Sendings older than the longest quiet time are past waiting for: a device later than that is not served.
void SerialLink::ForgetOldSendings() {
    while (!unanswered_.empty() && clock_.NowMs() - unanswered_.front() > kMostQuietMs) unanswered_.pop_front();
}

// An answer that fits has just ended, while its request held the line (`held`) or waited. Which sending it
// answers cannot be told when several are on their way: it is taken for the oldest's, and the line is then
// held long enough for the newest's own answer (its twin) to come as far after it as the sendings were
// apart. The lateness learnt is counted from the newest sending, the only one it surely is no earlier
// than: a retry's prompt answer to a request whose first sending was lost is not a late answer, and the
// quiet time does not grow by it. A twin that does come is late for the newest sending and teaches its
// lateness; a device that answers late once is waited for that long and half as long again from now on.
void SerialLink::AnswerOneSending(bool held) {
    ForgetOldSendings();
    if (unanswered_.empty()) unanswered_.push_back(clock_.NowMs());  // sent too long ago: count it as new
    const std::int64_t newestSentMs = unanswered_.back();
    answeredSentMs_ = unanswered_.front();
    unanswered_.pop_front();
    twinQuietMs_ = unanswered_.empty() ? 0 : QuietFor(kTwinQuietPerGap * (newestSentMs - answeredSentMs_));
    const std::int64_t lateness = clock_.NowMs() - newestSentMs;
    if (!held || lateness <= lastTimeoutTicks_ * kTickMs) return;
    const int quiet = QuietFor(static_cast<std::int64_t>(lateness * kQuietPerLateness));
    const int address = RequestAddress(isRtu_, lastFrame_.data(), static_cast<int>(lastFrame_.size()));
    int& learnt = learntQuietMs_[address];
    if (quiet <= learnt) return;
    learnt = quiet;
    if (sink_ != nullptr) ReportQuietTime(address, quiet, lateness);
}

void SerialLink::OnTrigger(TriggerKind kind, int handle, int data) {
    if (!open_) return;
    if (holding_) {
        OnHoldEvent(kind, handle);
        return;
    }
    // Events outside a request are left alone: bytes that arrive then stay in the port and are dropped
    // when the next request is sent.
    if (!waiting_) return;
    if (kind == TriggerKind::DataAvailable) {
        OnData(data);
    } else if (kind == TriggerKind::TimerExpired && handle == handle_) {
        OnTimeout();
    }
}

void SerialLink::StoreByte(std::uint8_t byte) {
    lastByte_ = byte;
    if (count_ >= kReceiveBufferSize) return;  // an over-long answer: the rest is read and dropped
    buffer_[static_cast<std::size_t>(count_)] = byte;
    ++count_;
    if (!isRtu_) return;
    // The end of an RTU answer from its header: unknown at first, then known for functions 3 and 6.
    if (count_ == 1) {
        lengthGoal_ = kUnknownRtuLength;
    } else if (count_ == 2 && buffer_[1] == 6) {
        lengthGoal_ = 8;
    } else if (count_ == 3 && buffer_[1] == 3) {
        lengthGoal_ = buffer_[2] + 5;
    }
}

bool SerialLink::FrameComplete() const {
    if (!isRtu_) return lastByte_ == kLf;
    return policy_.RtuEndsByLength && count_ == lengthGoal_;
}

void SerialLink::StoreReleased(int released) {
    for (int i = 0; i < released; ++i) StoreByte(released_[static_cast<std::size_t>(i)]);
}

void SerialLink::OnData(int reported) {
    Stop();
    // Never more than the port really holds, whatever the event said.
    const int available = port_.BytesWaiting();
    const int toRead = reported < available ? reported : available;
    if (toRead > 0) lastSeenMs_ = clock_.NowMs();
    bool readAny = false;
    for (int i = 0; i < toRead; ++i) {
        const int released = echo_.Feed(port_.ReadChar(), released_);
        if (echo_.Fault() != EchoFault::None) {
            endedOnData_ = true;
            Finish(LinkEnd::EchoFault);
            return;
        }
        StoreReleased(released);
        readAny = readAny || released > 0;
    }
    if (readAny && FrameComplete()) {
        endedOnData_ = true;
        Finish(LinkEnd::Complete);
        return;
    }
    // Only echo so far: the answer's time-out starts again from the echo's end.
    const bool echoOnly = toRead > 0 && count_ == 0;
    Arm(policy_.RearmTicks > 0 && !echoOnly ? policy_.RearmTicks : timeoutTicks_);
}

void SerialLink::OnTimeout() {
    Stop();
    StoreReleased(echo_.Silence(released_));
    if (echo_.Fault() != EchoFault::None) {
        Finish(LinkEnd::EchoFault);
        return;
    }
    if (count_ > 0 && FrameComplete()) {  // a write's answer held as a possible echo
        Finish(LinkEnd::Complete);
        return;
    }
    if (count_ == 0) {
        Finish(LinkEnd::NoAnswer);
        return;
    }
    if (!isRtu_) {
        Finish(policy_.AsciiSilenceAnswers ? LinkEnd::Silence : LinkEnd::NoAnswer);
        return;
    }
    if (policy_.ShortRtuGrace && count_ < expectedLength_ && !partialSeen_) {
        // A short RTU answer may be the start of a slow long one: one more period of silence.
        partialSeen_ = true;
        Arm(timeoutTicks_);
        return;
    }
    partialSeen_ = false;
    Finish(LinkEnd::Silence);
}

void SerialLink::Arm(int ticks) { port_.SetTimerTrigger(handle_, ticks, true); }

void SerialLink::Stop() {
    if (handle_ != 0) port_.SetTimerTrigger(handle_, 0, false);
}

void SerialLink::Finish(LinkEnd end) {
    waiting_ = false;
    LinkResult result;
    if (end != LinkEnd::EchoFault && count_ > 0) {
        echo_.AnswerEnded(isRtu_, buffer_.data(), count_);
        if (echo_.ReceivedEcho(buffer_.data(), count_)) {
            end = LinkEnd::EchoFault;
            result.Echo = EchoFault::Unexpected;
        }
    }
    // An answer that ended by silence after its bytes may still be the device's whole answer: the tool
    // judges it, and RejectAnswer holds the line when it is none.
    endedOnSilence_ = !endedOnData_ && end == LinkEnd::Silence;
    const bool onBytes = endedOnData_ || endedOnSilence_;
    answerCounted_ = answerExpected_ && end != LinkEnd::EchoFault && count_ > 0 &&
                     AnswerFits(isRtu_, lastFrame_.data(), static_cast<int>(lastFrame_.size()), buffer_.data(), count_);
    bool hold = false;
    bool afterBytes = onBytes;
    if (answerCounted_) {
        AnswerOneSending(false);
        // A retry's answer may be its twin's: its own may still come.
        hold = !unanswered_.empty() && policy_.HoldUnanswered;
    } else if (end == LinkEnd::EchoFault && onBytes) {
        hold = answerExpected_;  // an echo gone wrong on arriving bytes: the answer may still come
        afterBytes = false;
    } else if (onBytes) {
        hold = answerExpected_ && policy_.HoldUnanswered;  // bytes that are not its answer
    } else {
        hold = answerExpected_ && policy_.HoldUnanswered;
        // After bytes without a frame end the line is quiet once the time-out has passed from the last one.
        holdAfterTimeout_ = hold && count_ == 0;
        afterBytes = count_ > 0;
    }
    result.End = end;
    result.LastByte = lastByte_;
    if (end == LinkEnd::EchoFault) {
        // Neither the request's bytes nor what came with them are handed on as an answer.
        if (result.Echo == EchoFault::None) result.Echo = echo_.Fault();
    } else {
        result.Count = count_;
        result.Bytes = buffer_;
    }
    if (sink_ != nullptr) {
        const TrafficEnd traffic = end == LinkEnd::Complete    ? TrafficEnd::Complete
                                   : end == LinkEnd::Silence   ? TrafficEnd::Silence
                                   : end == LinkEnd::EchoFault ? TrafficEnd::EchoFault
                                                               : TrafficEnd::NoAnswer;
        Report(TrafficDirection::Received, traffic, buffer_.data(), count_);
    }
    if (hold) {
        BeginHold(afterBytes);
        ReportTwinHold();
    }
    holdAfterTimeout_ = false;  // the quiet after a time-out is armed; later bytes count from themselves
    if (handler_) handler_(result);
}

void SerialLink::ReportQuietTime(int address, int quietMs, std::int64_t latenessMs) {
    ReportNote("quiet time of address " + std::to_string(address) + " now " + std::to_string(quietMs) +
               " ms: an answer came " + std::to_string(latenessMs) + " ms after its request");
}

// Why the line stays quiet after an answer: a technician reading the trace sees the wait explained.
void SerialLink::ReportTwinHold() {
    if (sink_ == nullptr || !holding_ || twinQuietMs_ == 0) return;
    ReportNote("line held up to " + std::to_string(twinQuietMs_) +
               " ms for the retry's own answer: the answer taken may be the first sending's, late");
}

void SerialLink::ReportNote(std::string text) {
    TrafficFrame frame;
    frame.Time = clock_.Local();
    frame.Direction = TrafficDirection::Note;
    frame.Note = std::move(text);
    sink_->Take(frame);
}

void SerialLink::Report(TrafficDirection direction, TrafficEnd end, const std::uint8_t* bytes, int length) {
    TrafficFrame frame;
    frame.Time = clock_.Local();
    frame.Direction = direction;
    frame.End = end;
    frame.IsRtu = isRtu_;
    frame.Length = length > 0 ? length : 0;
    const int kept = frame.Length < kTrafficFrameBytes ? frame.Length : kTrafficFrameBytes;
    for (int i = 0; i < kept; ++i) frame.Bytes[static_cast<std::size_t>(i)] = bytes[i];
    sink_->Take(frame);
}

}  // namespace tx
