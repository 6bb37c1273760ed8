#include "recorder/replay_engine.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/message_texts.h"
#include "core/printable_text.h"
#include "recorder/recorder_engine.h"

namespace tx {

namespace {

constexpr std::int32_t kExtremeLowStart = -32767;
constexpr std::int32_t kExtremeHighStart = 32767;
// Sample numbers are 32-bit: a file of more records (over 50 GB) replays up to this one.
constexpr std::int64_t kLastReachableRecord = std::numeric_limits<std::int32_t>::max() - 1;

}  // namespace

std::string InvalidNumberText(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

std::string NotARecordFileQuestion(const std::string& path) {
    return "No record of " + PrintableText(std::filesystem::path(path).filename().string(), kMessageLineLimit) +
           " ends as a record does. Is it really a record file?";
}

bool EndsLikeRecords(const RecordFileReader& reader) {
    if (reader.RecordTotal() == 0) return true;  // a header alone: nothing to mistake
    std::vector<RecordBytes> records;
    reader.ReadRaw(0, kReplayWindowRecords, records);
    return std::any_of(records.begin(), records.end(),
                       [](const RecordBytes& r) { return r[kRecordSize - 1] == kRecordEnd; });
}

std::size_t ReplayEngine::SlotOf(std::int64_t n) const {
    return static_cast<std::size_t>(ChartSlot(n));
}

void ReplayEngine::TakeAddressBoxes() {
    for (int c = 0; c < kRecorderChannels; ++c) {
        Channel(c).Address = static_cast<std::uint8_t>(std::clamp(recorderView_.AddressBoxValue(c), 0, 255));
    }
}

void ReplayEngine::MoveTrackBar(std::int64_t position) {
    if (position == trackPosition_) return;
    view_.SetTrackBarPosition(position);
    TrackBarChange(position);
}

void ReplayEngine::RePlayBtClick(bool down) {
    if (!down) {
        if (state_ != ReplayMode::ReplayStopped) {  // the button is locked while playing or paused
            view_.ShowReplayMode(true);
            return;
        }
        inReplay_ = false;
        jumpPending_ = false;
        recorderView_.StopSamplingTimer();
        view_.ShowReplayMode(false);
        return;
    }
    view_.ClearValueBoxes();
    const std::optional<std::string> path = files_.ChooseFileToOpen(msg::kRecordFileFilter);
    RecordFileReader reader;
    std::vector<RecordSample> first;
    if (!path) {
        view_.ShowReplayMode(inReplay_);
        return;
    }
    // Nothing of the replay changes unless the header and the first records could both be read.
    if (!reader.Open(*path) || !reader.Read(0, kReplayWindowRecords, first)) {
        prompter_.ConfirmOkCancel(msg::kFileOpenSeekReadError, msg::kFileError);
        view_.ShowReplayMode(inReplay_);
        return;
    }
    // Any file reads as records; one whose records do not end as records do (a table or a parameter file
    // chosen by mistake) would play as zeros without a word.
    if (!EndsLikeRecords(reader) && !prompter_.AskYesNo(NotARecordFileQuestion(*path))) {
        view_.ShowReplayMode(inReplay_);
        return;
    }
    reader_ = reader;
    window_ = std::move(first);
    window_.reserve(kReplayWindowRecords);
    windowStart_ = 0;
    inReplay_ = true;
    state_ = ReplayMode::ReplayStopped;
    active_ = false;
    jumpPending_ = false;

    view_.SetTrackBarRange(RecordTotal());
    for (int c = 0; c < kRecorderChannels; ++c) {
        RecorderChannel& channel = Channel(c);
        channel.Address = reader_.Header().Addresses[static_cast<std::size_t>(c)];
        channel.Shown = true;
        channel.FailedAt = -1;
        view_.ShowAddressBox(c, channel.Address);
    }
    recorderView_.ShowCounter(kCounterAtStart);
    trackPosition_ = 0;
    view_.SetTrackBarPosition(0);
    view_.ShowSampleTime(reader_.Header().SampleTime);
    data_.State.AnyChannelShown = false;
    data_.State.SampleCount = 0;
    recorderView_.DrawChart([this](Canvas& canvas) { chart_.ClearChart(canvas); });
    controls_ = PlayControls{};
    ShowControls();
    view_.ShowReplayMode(true);
}

bool ReplayEngine::LoadReplayWindow(std::int64_t first) {
    const std::int64_t count =
        first + kReplayWindowRecords < RecordTotal() ? kReplayWindowRecords : RecordTotal() - first;
    windowStart_ = first;
    return reader_.Read(first, count, window_);
}

void ReplayEngine::LoadFailed() {
    prompter_.ConfirmOkCancel(msg::kFileOpenSeekReadError, msg::kFileError);
    EndOfReplay();
}

void ReplayEngine::PlayBtClick(PlayButton button) {
    if (!inReplay_) return;
    switch (button) {
        case PlayButton::Play:
            state_ = ReplayMode::ReplayPlaying;
            controls_ = PlayControls{false, true, true, false, false, false};
            ShowControls();
            data_.State.AnyChannelShown = AnyChannelDrawn(data_);
            // With no channel shown nothing plays; only Pause or Stop lead on.
            if (!data_.State.AnyChannelShown) return;
            active_ = true;
            data_.State.Acquiring = false;
            data_.State.AnswerPending = false;
            recorderView_.StartSamplingTimer(kReplayStepMs);
            return;
        case PlayButton::Pause:
            state_ = ReplayMode::ReplayPaused;
            controls_.TrackBar = controls_.LoopCnt = controls_.Play = true;
            controls_.Pause = false;
            ShowControls();
            recorderView_.StopSamplingTimer();
            return;
        case PlayButton::Stop:
            state_ = ReplayMode::ReplayStopped;
            controls_ = PlayControls{};
            ShowControls();
            recorderView_.StopSamplingTimer();
            data_.State.SampleCount = 0;
            recorderView_.ShowCounter(kCounterAtStart);
            // Like any move of the track bar while not playing, this arms a jump to sample 0.
            MoveTrackBar(0);
            active_ = false;
            return;
    }
}

void ReplayEngine::Timer1Timer() {
    if (jumpPending_) {
        recorderView_.StopSamplingTimer();
        ReplayJump();
        jumpPending_ = false;
        // Play pressed before a typed or dragged jump fell due: the replay goes on from the new position
        // instead of standing still with Play locked.
        if (active_ && state_ == ReplayMode::ReplayPlaying) recorderView_.StartSamplingTimer(kReplayStepMs);
        return;
    }
    if (active_) StepOnce();
}

void ReplayEngine::StepOnce() {
    const std::int64_t n = data_.State.SampleCount;
    // A file without records (or played to its end) ends at once, without drawing.
    if (n >= std::min(RecordTotal(), kLastReachableRecord)) {
        EndOfReplay();
        return;
    }
    if (!InWindow(n) && (!LoadReplayWindow(n) || !InWindow(n))) {
        LoadFailed();
        return;
    }
    recorderView_.ShowStatus(TimeLabelText(Sample(n).Time));
    TakeIntoChart(n, n == 0);
    recorderView_.DrawChart([this](Canvas& canvas) { chart_.ChartUpdate(canvas); });
    data_.State.SampleCount = static_cast<std::int32_t>(n + 1);
    recorderView_.ShowCounter(CounterText(data_.State.SampleCount));
    MoveTrackBar(data_.State.SampleCount);  // ignored while playing
    if (data_.State.SampleCount >= RecordTotal()) EndOfReplay();
}

void ReplayEngine::TakeIntoChart(std::int64_t n, bool extremesFromIt) {
    const RecordSample& record = Sample(n);
    const std::size_t slot = SlotOf(n);
    data_.Chart.Times[slot] = record.Time;
    for (std::size_t c = 0; c < kRecorderChannels; ++c) {
        const std::int32_t v = record.Values[c];
        data_.Chart.Values[c][slot] = v;
        if (v != kFailureMarker) {
            data_.Chart.ChannelMax[c] = extremesFromIt ? v : std::max(data_.Chart.ChannelMax[c], v);
            data_.Chart.ChannelMin[c] = extremesFromIt ? v : std::min(data_.Chart.ChannelMin[c], v);
        } else if (data_.Channels[c].FailedAt == -1) {
            data_.Channels[c].FailedAt = static_cast<std::int32_t>(n);
        }
    }
}

void ReplayEngine::EndOfReplay() {
    controls_ = PlayControls{};
    ShowControls();
    recorderView_.StopSamplingTimer();
    state_ = ReplayMode::ReplayStopped;
    data_.State.AnyChannelShown = false;
    data_.State.SampleCount = 0;
    active_ = false;
    for (RecorderChannel& channel : data_.Channels) channel.FailedAt = -1;
    TakeAddressBoxes();
}

void ReplayEngine::LoopCntKeyUp(bool enter) {
    if (!inReplay_ || state_ == ReplayMode::ReplayPlaying) return;
    if (enter) {
        ReplayJump();
        jumpPending_ = false;
        recorderView_.StopSamplingTimer();
        return;
    }
    // Restarted by every key: the jump follows two seconds after the last one.
    recorderView_.StartSamplingTimer(kTypedJumpDelayMs);
    jumpPending_ = true;
}

void ReplayEngine::TrackBarChange(std::int64_t position) {
    trackPosition_ = position;
    if (!inReplay_ || state_ == ReplayMode::ReplayPlaying) return;
    recorderView_.ShowCounter(CounterText(static_cast<std::int32_t>(std::min(position, kLastReachableRecord))));
    recorderView_.StartSamplingTimer(kTrackBarJumpDelayMs);
    jumpPending_ = true;
}

void ReplayEngine::ChannelToggled() {
    if (!active_) return;
    if (!data_.State.AnyChannelShown) {
        recorderView_.DrawChart([this](Canvas& canvas) { chart_.ClearChart(canvas); });
    } else {
        ReplayJump();
    }
}

void ReplayEngine::ReplayJump() {
    if (!inReplay_) return;
    TakeAddressBoxes();
    const std::string text = view_.LoopCntText();
    const std::optional<std::int32_t> typed = ParseScaleText(text);
    if (!typed) {
        prompter_.ShowMessage(InvalidNumberText(text));
        jumpPending_ = false;
        return;
    }
    const std::int64_t target = *typed;
    // A number beyond the file (or below its start) puts the position back to the start.
    if (target > RecordTotal() || target < 0) {
        data_.State.SampleCount = 0;
    } else {
        const int pw = data_.Chart.Geometry.PlotWidth;
        const std::int64_t first = target >= pw ? target - pw : 0;
        if ((target >= WindowEnd() || first < windowStart_) && !LoadReplayWindow(first)) {
            LoadFailed();
            return;
        }
        if (target > first && !(InWindow(first) && InWindow(target - 1))) {
            LoadFailed();
            return;
        }
        for (std::size_t c = 0; c < kRecorderChannels; ++c) {
            data_.Chart.ChannelMax[c] = kExtremeLowStart;
            data_.Chart.ChannelMin[c] = kExtremeHighStart;
        }
        for (std::int64_t j = first; j < target; ++j) TakeIntoChart(j, false);
        data_.State.SampleCount = static_cast<std::int32_t>(target);
        const auto from = static_cast<std::int32_t>(first);
        const auto to = static_cast<std::int32_t>(target);
        recorderView_.DrawChart([this, from, to](Canvas& canvas) {
            chart_.FullRedraw(to, canvas);
            chart_.DrawSteps(from, to, canvas);
        });
    }
    recorderView_.ShowCounter(CounterText(data_.State.SampleCount));
    // The track bar follows the jump; that move is no operator's and arms no jump of its own (it would
    // leave the timer running, and a paused replay would take a step one second later).
    if (trackPosition_ != data_.State.SampleCount) {
        trackPosition_ = data_.State.SampleCount;
        view_.SetTrackBarPosition(trackPosition_);
    }
}

void ReplayEngine::FormClose() {
    state_ = ReplayMode::ReplayStopped;
    active_ = false;
    jumpPending_ = false;
    inReplay_ = false;
}

}  // namespace tx
