#pragma once
// The replay of a record file into the recorder's chart: entering and leaving replay mode, Play, Pause and
// Stop, one record every 20 ms while playing, and jumps to any record by the counter box (Enter, or two
// seconds after the last key) or by the track bar (one second after the last movement).
//
// At most kReplayWindowRecords records of the file are in memory: the replay window is loaded from the
// file whenever the record wanted lies outside it, so files of any length replay in the same memory.
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/record_file.h"
#include "recorder/recorder_chart.h"
#include "recorder/recorder_view.h"

namespace tx {

inline constexpr int kReplayStepMs = 20;
inline constexpr int kTypedJumpDelayMs = 2000;
inline constexpr int kTrackBarJumpDelayMs = 1000;

enum class ReplayMode { ReplayPlaying, ReplayPaused, ReplayStopped };
enum class PlayButton { Play, Pause, Stop };

// Which controls of the replay can be used.
struct PlayControls {
    bool Play = true;
    bool Pause = false;
    bool Stop = false;
    bool TrackBar = true;
    bool RePlay = true;
    bool LoopCnt = true;
};

class ReplayView {
public:
    virtual ~ReplayView() = default;
    // In replay: RePlayBt down, the play panel shown in place of the start panel, SaveBt disabled, LoopCnt
    // enabled. Out of it: the other way round, and SampleTime enabled again.
    virtual void ShowReplayMode(bool inReplay) = 0;
    virtual void ShowPlayControls(const PlayControls& controls) = 0;
    virtual void SetTrackBarRange(std::int64_t maximum) = 0;
    // Moves the track bar without calling TrackBarChange (the engine does that itself).
    virtual void SetTrackBarPosition(std::int64_t position) = 0;
    virtual std::string LoopCntText() = 0;
    virtual void ShowAddressBox(int channel, int address) = 0;  // the header's address, on white
    virtual void ShowSampleTime(int seconds) = 0;               // disabled; the "0.5" box for 0
    virtual void ClearValueBoxes() = 0;
};

class ReplayEngine {
public:
    ReplayEngine(RecorderData& data, RecorderChart& chart, RecorderView& recorderView, ReplayView& view,
                 Prompter& prompter, FileChooser& files)
        : data_(data), chart_(chart), recorderView_(recorderView), view_(view), prompter_(prompter), files_(files) {}

    // RePlayBt clicked and now down (enter replay mode) or up (leave it).
    void RePlayBtClick(bool down);
    void PlayBtClick(PlayButton button);
    // The replay's part of the recorder's timer.
    void Timer1Timer();
    void LoopCntKeyUp(bool enter);
    void TrackBarChange(std::int64_t position);
    // A device panel has shown or hidden a channel.
    void ChannelToggled();
    void ReplayJump();
    void FormShow() { jumpPending_ = false; }
    void FormClose();

    bool InReplay() const { return inReplay_; }
    ReplayMode State() const { return state_; }
    bool ReplayActive() const { return active_; }
    bool ReplayJumpPending() const { return jumpPending_; }
    std::int64_t RecordTotal() const { return reader_.RecordTotal(); }
    std::int64_t WindowStart() const { return windowStart_; }
    std::int64_t WindowEnd() const { return windowStart_ + static_cast<std::int64_t>(window_.size()); }
    std::size_t WindowCapacity() const { return window_.capacity(); }
    // The file being replayed (empty outside replay mode).
    std::string FileName() const { return inReplay_ ? reader_.Path() : std::string(); }

private:
    RecorderChannel& Channel(int c) { return data_.Channels[static_cast<std::size_t>(c)]; }
    bool LoadReplayWindow(std::int64_t first);
    bool InWindow(std::int64_t n) const { return n >= windowStart_ && n < WindowEnd(); }
    const RecordSample& Sample(std::int64_t n) const { return window_[static_cast<std::size_t>(n - windowStart_)]; }
    void StepOnce();
    // Record n into the chart's rings; its values widen the channels' extremes (or start them).
    void TakeIntoChart(std::int64_t n, bool extremesFromIt);
    void EndOfReplay();
    void LoadFailed();
    void TakeAddressBoxes();
    void MoveTrackBar(std::int64_t position);
    void ShowControls() { view_.ShowPlayControls(controls_); }
    std::size_t SlotOf(std::int64_t n) const;

    RecorderData& data_;
    RecorderChart& chart_;
    RecorderView& recorderView_;
    ReplayView& view_;
    Prompter& prompter_;
    FileChooser& files_;

    RecordFileReader reader_;
    std::vector<RecordSample> window_;
    std::int64_t windowStart_ = 0;
    bool inReplay_ = false;
    ReplayMode state_ = ReplayMode::ReplayStopped;
    bool active_ = false;
    bool jumpPending_ = false;
    std::int64_t trackPosition_ = 0;
    PlayControls controls_;
};

// "'abc' is not a valid integer value": the counter box held no number.
std::string InvalidNumberText(const std::string& text);

// Whether any of the first records of the file ends with the record end 'Z' (a file of no records does).
bool EndsLikeRecords(const RecordFileReader& reader);
// The question before replaying a file that does not.
std::string NotARecordFileQuestion(const std::string& path);

}  // namespace tx
