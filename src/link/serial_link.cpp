#include "link/serial_link.h"

#include <algorithm>

#include "core/app_state.h"

namespace tx {

namespace {

constexpr std::uint8_t kLf = 0x0A;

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
    settling_ = false;
    settleAfterTimeout_ = false;
    retryOfTimedOut_ = false;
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
    settling_ = false;
    settleAfterTimeout_ = false;
    retryOfTimedOut_ = false;
    handle_ = 0;
}

bool SerialLink::Send(const std::uint8_t* frame, int length, const SendOptions& options) {
    if (!open_) return false;
    if (settling_ && settleAfterTimeout_ && length == static_cast<int>(lastFrame_.size()) &&
        std::equal(frame, frame + length, lastFrame_.begin())) {
        // The retry of the request that timed out: a late answer to that one is as good as its own.
        Stop();
        settling_ = false;
        settleAfterTimeout_ = false;
        Transmit(frame, length, options);
        retryOfTimedOut_ = true;
        return true;
    }
    if (settling_) {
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

    // A fresh receive state, and nothing left over in the port: a late answer to an earlier request, or
    // noise from a probe at a wrong baud rate, must not run into this request's answer.
    Stop();
    port_.DiscardInput();
    buffer_.fill(0);
    count_ = 0;
    lastByte_ = 0;
    lengthGoal_ = kUnknownRtuLength;
    partialSeen_ = false;
    endedOnData_ = false;
    endedOnSilence_ = false;
    timeoutTicks_ = options.TimeoutTicks;
    expectedLength_ = options.ExpectedLength;
    answerExpected_ = options.AnswerExpected;
    retryOfTimedOut_ = false;
    if (frame != lastFrame_.data()) lastFrame_.assign(frame, frame + (length > 0 ? length : 0));
    echo_.Start(frame, length);

    if (sink_ != nullptr) Report(TrafficDirection::Sent, TrafficEnd::None, frame, length);
    if (policy_.ArmThenSend) {
        Arm(timeoutTicks_);
        port_.SendBlock(frame, length);
    } else {
        port_.SendBlock(frame, length);
        Arm(timeoutTicks_);
    }
    waiting_ = true;
}

void SerialLink::Abandon() {
    if (settling_) {
        waiting_ = false;  // the held request never went out: nothing to stop or log
        return;
    }
    if (open_) Stop();
    if (sink_ != nullptr && waiting_) {
        Report(TrafficDirection::Received, TrafficEnd::Abandoned, buffer_.data(), count_);
    }
    waiting_ = false;
}

void SerialLink::RejectAnswer() {
    if (open_ && !waiting_ && (endedOnData_ || endedOnSilence_)) BeginSettle(timeoutTicks_);
}

void SerialLink::BeginSettle(int ticks) {
    endedOnData_ = false;
    endedOnSilence_ = false;
    settling_ = true;
    settleAfterTimeout_ = false;
    settleTicks_ = ticks;
    settleSinceMs_ = clock_.NowMs();
    port_.DiscardInput();
    Arm(settleTicks_);
}

void SerialLink::OnSettleEvent(TriggerKind kind, int handle) {
    if (kind == TriggerKind::DataAvailable) {
        if (port_.BytesWaiting() == 0) return;  // nothing arrived after all
        port_.DiscardInput();
        const std::int64_t leftMs =
            static_cast<std::int64_t>(settleTicks_ + kSettleSlackTicks) * kTickMs - (clock_.NowMs() - settleSinceMs_);
        if (leftMs > 0) {
            const auto leftTicks = static_cast<int>((leftMs + kTickMs - 1) / kTickMs);
            Arm(leftTicks < settleTicks_ ? leftTicks : settleTicks_);
            return;
        }
    } else if (handle != handle_) {
        return;
    }
    // Quiet long enough, or noisy for too long: the held request goes out.
    Stop();
    settling_ = false;
    settleAfterTimeout_ = false;
    if (waiting_) Transmit(heldFrame_.data(), static_cast<int>(heldFrame_.size()), heldOptions_);
}

void SerialLink::OnTrigger(TriggerKind kind, int handle, int data) {
    if (!open_) return;
    if (settling_) {
        OnSettleEvent(kind, handle);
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
    const bool retry = retryOfTimedOut_;
    retryOfTimedOut_ = false;
    LinkResult result;
    if (end != LinkEnd::EchoFault && count_ > 0) {
        echo_.AnswerEnded(isRtu_, buffer_.data(), count_);
        if (echo_.ReceivedEcho(buffer_.data(), count_)) {
            end = LinkEnd::EchoFault;
            result.Echo = EchoFault::Unexpected;
        }
    }
    // An answer that ended by silence after its bytes may still be the device's whole answer: the tool
    // judges it, and RejectAnswer settles the line when it is none.
    endedOnSilence_ = !endedOnData_ && end == LinkEnd::Silence;
    const int lateQuiet = timeoutTicks_ > kLateQuietMinTicks ? timeoutTicks_ : kLateQuietMinTicks;
    if (endedOnData_ || endedOnSilence_) {
        // An echo gone wrong on arriving bytes: the answer may still come. After a retry, its own answer,
        // as late as its twin's was.
        if (retry) {
            BeginSettle(lateQuiet);
        } else if (end == LinkEnd::EchoFault) {
            BeginSettle(timeoutTicks_);
        }
    } else if (answerExpected_ && policy_.SettleAfterTimeout) {
        BeginSettle(lateQuiet);
        settleAfterTimeout_ = true;
    }
    result.End = end;
    result.LastByte = lastByte_;
    result.Retry = retry;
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
    if (handler_) handler_(result);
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
