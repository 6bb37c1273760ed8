#pragma once
// A parameter transfer on a bare monitor state, with the engine's part played by hand: each item is "sent"
// and echoed at once, so a download can be run to its end and its writes listed.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "device/parameter_image.h"
#include "monitor/monitor_state.h"
#include "support/recording_monitor_view.h"
#include "parameters/parameter_backup.h"
#include "parameters/parameter_transfer.h"
#include "support/recording_prompter.h"
#include "support/recording_requests.h"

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

// The transfer with the engine's part played by hand: the request interface records what is started, and
// the bench serves the transfer's items and stream answers as the engine would, each echoed at once.
struct TransferBench {
    MonitorState State;
    RecordingMonitorView View;
    test::RecordingPrompter Prompter;
    ScriptedFiles Files;
    ParameterImage Image;
    ParameterBackup Backup{Image, View, Prompter, Files};
    RecordingRequests Requests;
    ParameterTransfer Transfer{Requests, State, Image, Backup, Prompter};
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

    // The running transfer ends (the engine forgets it first, then tells its owner).
    void End(const RequestEnding& ending) {
        Requests.Running.reset();
        Transfer.RequestEnded(RequestOwner::ParameterTransfer, ending);
    }

    // Runs the download to its end as the engine would, every write echoed; the items written through the
    // memory (each with an unlock of its own) are counted.
    std::vector<Write> RunDownload(int* unlocks = nullptr) {
        std::vector<Write> writes;
        const int count = Transfer.ItemCount(Slot().Model);
        int index = 0;
        for (int guard = 0; index < count && guard < 1000; ++guard) {
            const TransferItem item = Transfer.Item(index);
            if (item.Unlock && unlocks) ++*unlocks;
            writes.push_back({item.Register, item.Value});
            index = Transfer.NextItem(index);
            Transfer.TransferProgress(std::min(index, count), count);
        }
        End(RequestEnding{RequestEnd::Done, {}, count, count});
        return writes;
    }
};

}  // namespace tx::testing
