/*
 * Drives the recorder's acquisition. StartBtClick takes the addresses, opens the port and sends
 * the first request. AnswerHandler then either stores each value and moves on to the next channel
 * with an address, or counts a failure against the current one. Within a sweep the next request
 * goes out at once when the link is not RTU; in RTU mode it goes either at once or through
 * ScheduleGapEnd and GapElapsed, with GapPending keeping Timer1Timer silent meanwhile. The last
 * answer of a sweep runs CompleteSample, which stamps the time, marks dropped channels, draws the
 * chart step and hands the record to the sink before SampleCount moves on.
 */
#include "recorder/recorder_engine.h"

#include <algorithm>

#include "core/message_texts.h"
#include "device/bus_address.h"
#include "device/format_fixed.h"
#include "recorder/recorder_answer.h"
#include "recorder/recorder_link.h"

namespace tx {

namespace {

constexpr int kCounterDigits = 7;

}  // namespace

// A negative sample time also gives the half-second interval; for example 3 gives 3000 ms.
int SamplingIntervalOf(int sampleTime) { return sampleTime <= 0 ? kHalfSecondMs : sampleTime * 1000; }

std::string CounterText(std::int32_t sampleCount) { return " " + ZeroPadded(sampleCount, kCounterDigits); }

// The chart works on the same RecorderData and shows its value boxes and time label through the
// same view.
RecorderEngine::RecorderEngine(RecorderData& data, SerialLink& link, Clock& clock, const CommSettings& settings,
                               RecorderView& view)
    : data_(data), state_(data.State), link_(link), clock_(clock), settings_(settings), view_(view),
      chart_(data, view) {}

// A negative start index begins at channel 0. The result kRecorderChannels means no channel is
// left, and callers compare against it to end a sweep.
int RecorderEngine::NextChannelFrom(int index) const {
    for (int c = std::max(index, 0); c < kRecorderChannels; ++c) {
        if (data_.Channels[static_cast<std::size_t>(c)].Address != 0) return c;
    }
    return kRecorderChannels;
}

// Addresses are left alone, so a channel dropped in the last acquisition stays at address 0 until
// TakeAddressBoxes(true) refills it at the next start.
void RecorderEngine::ResetFailures() {
    for (RecorderChannel& channel : data_.Channels) {
        channel.FailCount = 0;
        channel.FailedAt = -1;
    }
}

// With failedToo false, channels dropped in this acquisition (FailedAt set) keep address 0, so a
// show or hide click cannot revive them. Box values are clamped into 0 to kHighestAddress, and 0
// leaves the channel unused.
void RecorderEngine::TakeAddressBoxes(bool failedToo) {
    for (int c = 0; c < kRecorderChannels; ++c) {
        RecorderChannel& channel = Channel(c);
        if (!failedToo && channel.FailedAt != -1) continue;
        channel.Address = static_cast<std::uint8_t>(std::clamp(view_.AddressBoxValue(c), 0, kHighestAddress));
    }
}

void RecorderEngine::RecomputeAnyChannelShown() { state_.AnyChannelShown = AnyChannelDrawn(data_); }

void RecorderEngine::ShowAddressColours() {
    for (int c = 0; c < kRecorderChannels; ++c) {
        view_.SetAddressBoxColour(c, Channel(c).Shown ? colour::kWhite : colour::kSilver);
    }
}

// The second flag holds only while stopped and with the fixed scale.
void RecorderEngine::ShowControls() {
    view_.ShowRunControls({state_.Acquiring, !state_.Acquiring && !data_.Chart.AutoScale});
}

// Each show of the window makes every channel shown again and stops any sampling timer before the
// chart is cleared.
void RecorderEngine::FormShow(int windowWidth) {
    chart_.SetWidth(windowWidth);
    view_.StopSamplingTimer();
    for (RecorderChannel& channel : data_.Channels) channel.Shown = true;
    view_.DrawChart([this](Canvas& canvas) { chart_.ClearChart(canvas); });
    ShowControls();
}

// Closing while acquiring also resets the failure counters and clears Acquiring; otherwise only
// the timer, the gap and the port are shut down.
void RecorderEngine::FormClose() {
    if (state_.Acquiring) {
        EndAcquisition();
    } else {
        StopAcquisition();
    }
}

void RecorderEngine::StartBtClick() {
    if (state_.Acquiring) {
        EndAcquisition();
        return;
    }
    view_.ShowStatus("");
    state_.CurrentChannel = 0;
    TakeAddressBoxes(true);
    // With no address in any box nothing starts, and only the stop routine runs.
    state_.CurrentChannel = NextChannelFrom(0);
    if (state_.CurrentChannel >= kRecorderChannels) {
        StopAcquisition();
        return;
    }
    // Acquiring is set before BeginRecording; a refused start clears it again so that
    // StopAcquisition shows the idle controls.
    state_.Acquiring = true;
    if (sink_ && !sink_->BeginRecording(HeaderOfStart())) {
        state_.Acquiring = false;
        StopAcquisition();
        return;
    }
    // The failure marks of the previous acquisition are cleared here, so CompleteSample writes no
    // markers for channels dropped back then.
    state_.RecordBuffer.fill(0);
    ResetFailures();
    ShowAddressColours();
    RecomputeAnyChannelShown();
    view_.DrawChart([this](Canvas& canvas) { chart_.ClearChart(canvas); });
    ShowControls();

    if (!link_.IsOpen() && !link_.Open(settings_)) {
        // The port is missing or held by another program: nothing can be sampled.
        view_.ShowPortError(link_.ErrorText());
        // EndAcquisition rather than StopAcquisition, so Acquiring is cleared and the controls
        // return to the stopped state.
        EndAcquisition();
        return;
    }
    SendRequest();
    state_.SampleCount = 0;
    view_.ShowCounter(kCounterAtStart);
    // The interval is read from the sample-time box at every start; each tick then starts at most
    // one sweep through Timer1Timer.
    state_.SamplingInterval = SamplingIntervalOf(view_.SampleTimeValue());
    view_.StartSamplingTimer(state_.SamplingInterval);
}

// Acquiring is cleared before StopAcquisition so that its ShowControls shows the stopped state.
void RecorderEngine::EndAcquisition() {
    ResetFailures();
    state_.Acquiring = false;
    StopAcquisition();
}

// The timer and any pending gap end go first, so neither Timer1Timer nor GapElapsed can send after
// the port is closed.
void RecorderEngine::StopAcquisition() {
    view_.StopSamplingTimer();
    view_.CancelGapEnd();
    state_.GapPending = false;
    ShowControls();
    // Closing forgets a request still outstanding; its answer can no longer arrive.
    if (link_.IsOpen()) link_.Close();
    state_.AnswerPending = false;
    if (sink_) sink_->EndRecording();
}

// The sample time is clamped into 0 to kMaxSampleTime to fit its byte in the header.
RecordHeader RecorderEngine::HeaderOfStart() {
    RecordHeader header;
    for (int c = 0; c < kRecorderChannels; ++c) header.Addresses[static_cast<std::size_t>(c)] = Channel(c).Address;
    header.SampleTime = static_cast<std::uint8_t>(std::clamp(view_.SampleTimeValue(), 0, kMaxSampleTime));
    return header;
}

// A tick sends only when no answer and no gap is outstanding, so a sweep that outlasts the
// interval is not overlapped. A failed channel is retried here because CurrentChannel still points
// at it.
void RecorderEngine::Timer1Timer() {
    if (state_.Acquiring && !state_.AnswerPending && !state_.GapPending &&
        state_.CurrentChannel < kRecorderChannels) {
        SendRequest();
    }
}

// A gap end is ignored once a stop has cleared GapPending; with Acquiring off the flag is still
// cleared, but no request leaves.
void RecorderEngine::GapElapsed() {
    if (!state_.GapPending) return;
    state_.GapPending = false;
    if (!state_.Acquiring) return;
    SendRequest();
}

// The clamp lets a CurrentChannel of kRecorderChannels still index a channel. The time-out is
// recomputed from the baud rate for every request. gapSinceMs_ is used once and then reset, so
// only the request right after ContinueSweep carries a gap start. AnswerPending takes Send's
// result, so a failed send leaves the next tick free to try again.
void RecorderEngine::SendRequest() {
    const int channel = std::clamp(state_.CurrentChannel, 0, kRecorderChannels - 1);
    const bool isRtu = link_.IsRtu();
    state_.RequestBuffer.fill(0);
    state_.RequestLength = BuildRequest(isRtu, Channel(channel).Address, kFunctionRead, kRecorderValueRegister,
                                        kRecorderRegisterCount, state_.RequestBuffer.data());
    state_.AnswerTimeout = RecorderTimeoutTicks(isRtu, settings_.BaudRate);
    SendOptions options;
    options.TimeoutTicks = state_.AnswerTimeout;
    // After a gap timer that fired a little early the link waits out the rest (well under a millisecond).
    if (isRtu) options.RtuGapSince = gapSinceMs_;
    gapSinceMs_.reset();
    state_.AnswerPending = link_.Send(state_.RequestBuffer.data(), state_.RequestLength, options);
}

void RecorderEngine::AnswerHandler(const LinkResult& result) {
    // AnswerPending is cleared first so a later tick may send even when this answer is then
    // discarded.
    state_.AnswerPending = false;
    if (state_.Acquiring && link_.PortLost()) {
        // The adapter was unplugged: stop at once (the samples recorded so far stay in the file) and say
        // so once; Start opens the port anew.
        const std::string reason = link_.ErrorText();
        EndAcquisition();
        view_.ShowPortError(reason);
        return;
    }
    state_.StatusCode = result.End == LinkEnd::NoAnswer    ? kRecorderTimeout
                        : result.End == LinkEnd::EchoFault ? RecorderEchoStatus(result.Echo)
                                                           : kRecorderGood;
    // An answer that comes after a stop or past the end of the sweep only updates StatusCode.
    if (!state_.Acquiring || state_.CurrentChannel >= kRecorderChannels) return;
    // Taken before the bytes are checked, so the RTU gap counts from the start of the handling.
    const std::int64_t began = clock_.NowMs();
    const int c = state_.CurrentChannel;

    std::int32_t value = 0;
    if (state_.StatusCode == kRecorderGood) {
        const RecorderAnswer answer = CheckRecorderAnswer(link_.IsRtu(), Channel(c).Address, result.Bytes.data(),
                                                          result.Count);
        state_.StatusCode = answer.StatusCode;
        value = answer.Value;
        // Bytes that are no answer to the read may be noise ahead of the real one: the line stays held.
        // (An exception or an input failure is the controller's answer.)
        if (IsMisfit(state_.StatusCode)) link_.RejectAnswer();
    }
    // A failure leaves CurrentChannel on this channel, so the sweep pauses until the next tick
    // retries it.
    if (state_.StatusCode != kRecorderGood) {
        ChannelFailed(state_.StatusCode);
        return;
    }
    // A good answer ends a run of failures; for example fail, good, fail counts 1, not 2.
    Channel(c).FailCount = 0;
    // Good answers that each came only after the time-out: four in a row and the channel is dropped.
    Channel(c).LateAnswers = result.Late ? Channel(c).LateAnswers + 1 : 0;
    // The answer that drops the channel is neither stored nor recorded; DropChannel writes the
    // failure marker in its place.
    if (Channel(c).LateAnswers > kMaxLateAnswers) {
        DropChannel(msg::kAnswersAfterTimeout);
        return;
    }
    chart_.StoreValue(c, value);
    // Two bytes, high first, at offset 2 * c, keeping only the low 16 bits of the value; for
    // example 300 gives 0x01 then 0x2C.
    state_.RecordBuffer[static_cast<std::size_t>(2 * c)] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    state_.RecordBuffer[static_cast<std::size_t>(2 * c + 1)] = static_cast<std::uint8_t>(value & 0xFF);

    state_.CurrentChannel = NextChannelFrom(c + 1);
    if (state_.CurrentChannel >= kRecorderChannels) {
        CompleteSample();
        return;
    }
    ContinueSweep(began);
}

// In RTU mode the request goes at once when more than kRtuGapMs have passed; otherwise it waits
// the rest plus 1 ms. With a 20 ms gap, 5 ms elapsed schedules 16 ms. The saved start lets the
// link wait out a timer that fires early.
void RecorderEngine::ContinueSweep(std::int64_t handlingBeganMs) {
    if (!link_.IsRtu()) {
        SendRequest();
        return;
    }
    const std::int64_t elapsed = clock_.NowMs() - handlingBeganMs;
    gapSinceMs_ = handlingBeganMs;
    if (elapsed > kRtuGapMs) {
        SendRequest();
        return;
    }
    state_.GapPending = true;
    view_.ScheduleGapEnd(static_cast<int>(kRtuGapMs + 1 - elapsed));
}

bool RecorderEngine::IsMisfit(int status) { return status == kRecorderMismatch || status == kRecorderChecksumError; }

void RecorderEngine::ChannelFailed(int status) {
    const int c = state_.CurrentChannel;
    view_.ShowStatus(RecorderFailureLine(c + 1, status));
    RecorderChannel& channel = Channel(c);
    // With kDropAfterFailures at 3, the first two failures only show their status line and the
    // third drops the channel.
    if (++channel.FailCount < kDropAfterFailures) return;  // the next tick asks the same channel again
    // Bytes that are no answer to the read (another address or function, a wrong length or check field),
    // or answers that the link saw only after the time-out, say so; other failures by their own text.
    const bool misfit = IsMisfit(status);
    const bool late = status == kRecorderTimeout && link_.AnsweredLate(channel.Address);
    DropChannel(misfit ? msg::kAnswersDoNotFit : late ? msg::kAnswersAfterTimeout : RecorderStatusText(status));
}

// Address 0 takes the channel out of NextChannelFrom, and FailedAt makes CompleteSample mark it in
// every later sample. The marker also goes into this sample's record at once. The sweep then moves
// on, completing the sample when this was the last channel with an address.
void RecorderEngine::DropChannel(const std::string& why) {
    const int c = state_.CurrentChannel;
    RecorderChannel& channel = Channel(c);
    view_.ShowChannelDropped(c, channel.Address, why);
    view_.SetAddressBoxColour(c, colour::kRed);
    channel.FailCount = 0;
    channel.LateAnswers = 0;
    channel.Address = 0;
    channel.FailedAt = state_.SampleCount;
    state_.RecordBuffer[static_cast<std::size_t>(2 * c)] = kMarkerHigh;
    state_.RecordBuffer[static_cast<std::size_t>(2 * c + 1)] = kMarkerLow;
    state_.CurrentChannel = NextChannelFrom(c + 1);
    if (state_.CurrentChannel < kRecorderChannels) return;
    CompleteSample();
    // Every channel dropped: the acquisition ends as if Stop had been pressed.
    if (NextChannelFrom(0) >= kRecorderChannels) EndAcquisition();
}

// The time of day is written as hour, minute, second and the low byte of the milliseconds. It goes
// into the record and into the time ring at SampleCount's slot before the chart draws, since
// ChartUpdate takes SampleCount as the sample just completed; SampleCount grows only afterwards.
void RecorderEngine::CompleteSample() {
    const LocalTime now = clock_.Local();
    const std::array<std::uint8_t, 4> time = {
        static_cast<std::uint8_t>(now.Hour), static_cast<std::uint8_t>(now.Minute),
        static_cast<std::uint8_t>(now.Second), static_cast<std::uint8_t>(now.Millisecond & 0xFF)};
    std::copy(time.begin(), time.end(), state_.RecordBuffer.begin() + kRecordTimeOffset);
    state_.RecordBuffer[kRecordTimeOffset + 4] = kRecordEnd;
    const auto slot = static_cast<std::size_t>(ChartSlot(state_.SampleCount));
    data_.Chart.Times[slot] = time;
    for (int c = 0; c < kRecorderChannels; ++c) {
        if (Channel(c).FailedAt == -1) continue;
        state_.RecordBuffer[static_cast<std::size_t>(2 * c)] = kMarkerHigh;
        state_.RecordBuffer[static_cast<std::size_t>(2 * c + 1)] = kMarkerLow;
        // The value box of a dropped channel reads "Err" from now on.
        data_.Chart.Values[static_cast<std::size_t>(c)][slot] = kFailureMarker;
    }
    view_.DrawChart([this](Canvas& canvas) { chart_.ChartUpdate(canvas); });
    if (sink_) {
        sink_->AppendRecord(state_.RecordBuffer);
        // The buffer is cleared once the sink has taken it, so the next sample starts from zeros.
        state_.RecordBuffer.fill(0);
    }
    state_.CurrentChannel = NextChannelFrom(0);
    ++state_.SampleCount;
    view_.ShowCounter(CounterText(state_.SampleCount));
}

// The address boxes are read again without reviving dropped channels, and a channel without an
// address cannot be toggled. While idle only the box colour changes; while acquiring, the chart is
// cleared when nothing is left to draw, or else repainted up to the last completed sample.
bool RecorderEngine::DevicePL0Click(int tag) {
    if (tag < 0 || tag >= kRecorderChannels) return false;
    TakeAddressBoxes(false);
    RecorderChannel& channel = Channel(tag);
    if (channel.Address == 0) return false;
    channel.Shown = !channel.Shown;
    view_.SetAddressBoxColour(tag, channel.Shown ? colour::kWhite : colour::kSilver);
    RecomputeAnyChannelShown();
    if (!state_.Acquiring) return true;
    if (!state_.AnyChannelShown) {
        view_.DrawChart([this](Canvas& canvas) { chart_.ClearChart(canvas); });
    } else {
        view_.DrawChart([this](Canvas& canvas) { chart_.Repaint(canvas); });
    }
    return true;
}

void RecorderEngine::DisplayMdChange(bool autoScale) {
    chart_.DisplayMdChange(autoScale);
    ShowControls();
}

void RecorderEngine::BGColorChange(int colourIndex) {
    view_.DrawChart([this, colourIndex](Canvas& canvas) { chart_.BGColorChange(colourIndex, canvas); });
}

}  // namespace tx
