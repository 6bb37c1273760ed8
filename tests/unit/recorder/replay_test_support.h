#pragma once
// The replay and the saving on top of the acquisition's test fixture: a view of the replay controls that
// records what it is told, file dialogs that answer as scripted, record files made in a scratch folder,
// and the recorder's timer run by the manual clock.
#include <optional>
#include <string>
#include <vector>

#include "recorder/record_saving.h"
#include "recorder/replay_engine.h"
#include "recorder_test_support.h"
#include "support/recording_prompter.h"
#include "support/scratch_dir.h"

namespace tx::testing {

class RecordingReplayView : public ReplayView, public RecordSavingView {
public:
    std::optional<bool> InReplay;
    PlayControls Controls;
    std::int64_t TrackMax = -1;
    std::int64_t TrackPosition = -1;
    const std::string* CounterBox = nullptr;  // LoopCnt: what the recorder's view shows, or what was typed
    std::array<int, kRecorderChannels> Addresses{};
    int SampleTime = -1;
    int ValueBoxesCleared = 0;
    bool SaveDown = false;
    std::vector<std::string> FileErrors;

    void ShowReplayMode(bool inReplay) override { InReplay = inReplay; }
    void ShowPlayControls(const PlayControls& controls) override { Controls = controls; }
    void SetTrackBarRange(std::int64_t maximum) override { TrackMax = maximum; }
    void SetTrackBarPosition(std::int64_t position) override { TrackPosition = position; }
    std::string LoopCntText() override { return *CounterBox; }
    void ShowAddressBox(int channel, int address) override { Addresses.at(static_cast<std::size_t>(channel)) = address; }
    void ShowSampleTime(int seconds) override { SampleTime = seconds; }
    void ClearValueBoxes() override { ++ValueBoxesCleared; }
    void SetSaveButtonDown(bool down) override { SaveDown = down; }
    void ShowRecordFileError(const std::string& text) override { FileErrors.push_back(text); }
};

class ScriptedFiles : public FileChooser {
public:
    std::optional<std::string> Open;
    std::optional<std::string> Save;
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return Open; }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return Save; }
};

// Channel 0 of record k is k % 1000 - 16 (so record 1 reads -1.5).
inline std::string ValueOfRecord(std::int64_t k) { return ValueBoxText(static_cast<std::int32_t>(k % 1000 - 16)); }

class ReplayTest : public RecorderTest {
protected:
    ReplayTest() { replayView_.CounterBox = &view_.Counter; }

    // A file of n records; channel 1 (address 2) is dropped from record failedFrom on when it is given.
    std::string MakeFile(std::int64_t n, std::optional<std::int64_t> failedFrom = std::nullopt, int address0 = 1,
                         int sampleTime = 1) {
        const std::string path = dir_.File("replay" + std::to_string(files_made_++) + ".REC");
        RecordFileWriter writer;
        RecordHeader header;
        header.Addresses[0] = static_cast<std::uint8_t>(address0);
        if (failedFrom) header.Addresses[1] = 2;
        header.SampleTime = static_cast<std::uint8_t>(sampleTime);
        EXPECT_TRUE(writer.Create(path, header));
        for (std::int64_t k = 0; k < n; ++k) {
            RecordBytes r{};
            const auto v = static_cast<std::uint16_t>(k % 1000 - 16);
            r[0] = static_cast<std::uint8_t>(v >> 8);
            r[1] = static_cast<std::uint8_t>(v & 0xFF);
            if (failedFrom && k >= *failedFrom) {
                r[2] = kMarkerHigh;
                r[3] = kMarkerLow;
            } else if (failedFrom) {
                r[3] = 100;
            }
            r[20] = static_cast<std::uint8_t>(k / 3600 % 24);
            r[21] = static_cast<std::uint8_t>(k / 60 % 60);
            r[22] = static_cast<std::uint8_t>(k % 60);
            r[24] = kRecordEnd;
            EXPECT_TRUE(writer.Append(r));
        }
        return path;
    }

    void Enter(const std::string& path) {
        files_.Open = path;
        replay_.RePlayBtClick(true);
        view_.AddressBoxes = replayView_.Addresses;  // the address boxes show the file's addresses
    }

    // The recorder's timer for ms milliseconds of the manual clock: it fires every period after its last
    // (re)start, as long as it runs.
    void RunFor(std::int64_t ms) {
        const std::int64_t end = clock_.NowMs() + ms;
        for (;;) {
            if (view_.TimerStarts != seenStarts_) {
                seenStarts_ = view_.TimerStarts;
                dueMs_ = clock_.NowMs() + view_.TimerMs.value_or(0);
            }
            if (!view_.TimerMs || dueMs_ > end) break;
            clock_.Advance(dueMs_ - clock_.NowMs());
            dueMs_ += *view_.TimerMs;
            engine_.Timer1Timer();
            replay_.Timer1Timer();
        }
        clock_.Advance(end - clock_.NowMs());
    }

    test::ScratchDir dir_;
    test::RecordingPrompter prompter_;
    ScriptedFiles files_;
    RecordingReplayView replayView_;
    ReplayEngine replay_{data_, engine_.Chart(), view_, replayView_, prompter_, files_};
    int files_made_ = 0;
    int seenStarts_ = 0;
    std::int64_t dueMs_ = 0;
};

}  // namespace tx::testing
