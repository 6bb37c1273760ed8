#pragma once
// The monitor's PARAMETERS menu transfers: UPLOAD reads the selected device's 256-byte parameter memory
// into the ParameterImage; WRITE TO SELECTED DEVICE writes the image into it by its model's download
// plan; WRITE TO ALL CONNECTED DEVICE does the same as a broadcast to bus address 0. An upload fills a copy
// of the image, which replaces the image only once every byte has come: one that stops leaves the image
// (and what it can save and write) as it was. All traffic goes
// through the monitor engine's requests: this class starts the transfer, serves its items and bytes, is
// told its end, and keeps the parameter panel's progress line and the operator's closing message. No Qt.
#include <optional>
#include <string>

#include "core/prompter.h"
#include "device/parameter_image.h"
#include "monitor/engine_requests.h"
#include "parameters/parameter_backup.h"
#include "parameters/write_each.h"

namespace tx {

// ProgressLb and ProgressBar of the parameter panel: the caption of the menu entry in use and 0..1000.
struct ProgressLine {
    bool Visible = false;
    std::string Label;
    int Bar = 0;
    std::string Outcome;  // how the last transfer ended, in words; empty before the first end
};

class ProgressLineView {
public:
    virtual ~ProgressLineView() = default;
    virtual void ShowProgressLine(const ProgressLine& line) = 0;
};

inline constexpr char kUploadCaption[] = "UPLOAD";
inline constexpr char kWriteSelectedCaption[] = "WRITE TO SELECTED DEVICE";
inline constexpr char kWriteAllCaption[] = "WRITE TO ALL CONNECTED DEVICE";
inline constexpr char kWriteEachCaption[] = "WRITE TO EACH CONNECTED DEVICE";
// The progress label while it runs, + "DEVICE n": short enough for the panel's label.
inline constexpr char kWriteEachProgress[] = "WRITE TO EACH: ";
inline constexpr int kProgressFull = 1000;

class ParameterTransfer : public TransferClient, public RequestListener {
public:
    ParameterTransfer(EngineRequests& requests, const DeviceRoster& state, ParameterImage& image,
                      ParameterBackup& backup, Prompter& prompter)
        : requests_(requests), state_(state), image_(image), backup_(backup), prompter_(prompter) {}

    // The view that paints the progress line; null for none.
    void SetProgressView(ProgressLineView* view);

    // --- the operator ---
    void UPLOAD1Click();
    // WRITE TO SELECTED DEVICE (broadcast false) and WRITE TO ALL CONNECTED DEVICE (true).
    void DOWNLOAD1Click(bool broadcast);
    // WRITE TO EACH CONNECTED DEVICE: asks, then writes the image into each connected device of its model
    // in turn, and closes with one summary of every device's end.
    void WriteToEachClick();

    const ProgressLine& Progress() const { return progress_; }
    bool Running() const { return running_.has_value() || each_.has_value(); }
    // How the last transfer ended; empty before the first end.
    const std::optional<RequestEnding>& LastEnding() const { return lastEnding_; }

    // --- the engine: TransferClient and RequestListener ---
    void StreamByte(bool ramp, int offset, int content) override;
    int ItemCount(ModelCode model) override;
    TransferItem Item(int index) override;
    int NextItem(int index) override;
    void TransferProgress(int done, int of) override;
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override;

private:
    const DeviceSlot* SelectedDevice() const;  // null when no device of a known model is selected
    bool Start(TransferKind kind, const char* caption);
    // Starts the run's next device, or closes the run with its summary when none is left.
    void StartNextOfEach();
    void EachEnded(const RequestEnding& ending);
    void ShowProgress(bool visible, const std::string& label, int bar);
    // Says how a transfer ended: on the progress line, and in a box that does not hold the bus.
    void TellEnd(const std::string& text, const std::string& caption, bool boxToo = true);
    void Publish();

    EngineRequests& requests_;
    const DeviceRoster& state_;
    ParameterImage& image_;
    ParameterBackup& backup_;
    Prompter& prompter_;
    ProgressLineView* progressView_ = nullptr;
    ProgressLine progress_;
    std::optional<TransferKind> running_;
    std::optional<ParameterImage> upload_;  // what the running upload fills; the image only once it is whole
    ModelCode model_ = kModelUnknown;  // of the device the running transfer began with
    int firmware_ = 0;
    int deviceNumber_ = 0;             // its slot, 1..4
    bool uploadAfter_ = false;         // UPLOAD was chosen while a download ran: it follows it
    std::optional<RequestEnding> lastEnding_;
    std::optional<WriteEachRun> each_;  // WRITE TO EACH CONNECTED DEVICE while it runs
};

}  // namespace tx
