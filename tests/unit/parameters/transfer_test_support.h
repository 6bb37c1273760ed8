#pragma once
// A parameter transfer on a bare monitor state, with the engine's part played by hand: each built step
// is "sent" and echoed at once, so a download can be run to its end and its writes listed.
#include <string>
#include <utility>
#include <vector>

#include "device/parameter_image.h"
#include "monitor/monitor_state.h"
#include "monitor/recording_monitor_view.h"
#include "parameters/parameter_backup.h"
#include "parameters/parameter_transfer.h"
#include "support/recording_prompter.h"

namespace tx::testing {

class ScriptedFiles : public FileChooser {
public:
    std::optional<std::string> ChooseFileToOpen(const std::string& filter) override {
        Filters.push_back(filter);
        return Next;
    }
    std::optional<std::string> ChooseFileToSave(const std::string& filter) override {
        Filters.push_back(filter);
        return Next;
    }
    std::optional<std::string> Next;  // what the next dialog returns; empty: cancelled
    std::vector<std::string> Filters;
};

class RecordingProgress : public ProgressLineView {
public:
    void ShowProgressLine(const ProgressLine& line) override { Lines.push_back(line); }
    std::vector<ProgressLine> Lines;
};

struct Write {
    int Register = 0;
    int Value = 0;
    bool operator==(const Write&) const = default;
};

inline void PrintTo(const Write& w, std::ostream* os) {
    char text[24];
    std::snprintf(text, sizeof text, "%04X=%04X", w.Register, w.Value);
    *os << text;
}

// An image whose memory byte i holds i, so that a word at offset o reads o × 256 + o + 1.
inline ParameterImage CountingImage(ModelCode model, int firmware) {
    ParameterImage image;
    for (int i = 0; i < kImageMemoryBytes; ++i) image.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    CompleteTrailer(image, model, firmware);
    return image;
}

struct TransferBench {
    MonitorState State;
    RecordingMonitorView View;
    test::RecordingPrompter Prompter;
    ScriptedFiles Files;
    ParameterImage Image;
    ParameterBackup Backup{Image, View, Prompter, Files};
    ParameterTransfer Transfer{State, Image, Backup, Prompter};
    RecordingProgress Progress;

    explicit TransferBench(ModelCode model = kModelB, int firmware = 0x0312) {
        State.SelectedSlot = 0;
        State.ConnectedCount = 1;
        DeviceSlot& slot = SlotAt(State, 0);
        slot.Connected = true;
        slot.Model = model;
        slot.FirmwareVersion = firmware;
        slot.ComWriteEnabled = 1;
        Transfer.SetProgressView(&Progress);
    }

    DeviceSlot& Slot() { return SlotAt(State, 0); }

    // Runs the download to its end as the engine would, every write echoed; the unlock writes are counted.
    std::vector<Write> RunDownload(int* unlocks = nullptr) {
        std::vector<Write> writes;
        for (int guard = 0; State.DownloadRunning && guard < 1000; ++guard) {
            Transfer.BuildDownloadStep();
            if (State.UnlockPending) {
                State.UnlockPending = false;
                State.Unlocked = true;
                if (unlocks) ++*unlocks;
                continue;
            }
            if (!State.WritePending) break;
            writes.push_back({State.WriteRegister, State.WriteValue});
            State.Unlocked = false;
            State.WritePending = false;
            Transfer.DownloadStepDone();
        }
        return writes;
    }
};

}  // namespace tx::testing
