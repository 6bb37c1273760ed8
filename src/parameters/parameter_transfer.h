#pragma once
// The monitor's PARAMETERS menu transfers: UPLOAD reads the selected device's 256-byte parameter memory
// into the ParameterImage; WRITE TO SELECTED DEVICE writes the image into it by its model's download
// plan; WRITE TO ALL CONNECTED DEVICE does the same as a broadcast to bus address 0. All traffic goes
// through the monitor engine: this class sets its request fields and serves its call-backs, and keeps
// the parameter panel's progress line. No Qt.
#include <string>

#include "core/prompter.h"
#include "device/parameter_image.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"
#include "parameters/parameter_backup.h"

namespace tx {

// ProgressLb and ProgressBar of the parameter panel: the caption of the menu entry in use and 0..1000.
struct ProgressLine {
    bool Visible = false;
    std::string Label;
    int Bar = 0;
};

class ProgressLineView {
public:
    virtual ~ProgressLineView() = default;
    virtual void ShowProgressLine(const ProgressLine& line) = 0;
};

inline constexpr char kUploadCaption[] = "UPLOAD";
inline constexpr char kWriteSelectedCaption[] = "WRITE TO SELECTED DEVICE";
inline constexpr char kWriteAllCaption[] = "WRITE TO ALL CONNECTED DEVICE";
inline constexpr int kProgressFull = 1000;

class ParameterTransfer {
public:
    ParameterTransfer(MonitorState& state, ParameterImage& image, ParameterBackup& backup, Prompter& prompter)
        : state_(state), image_(image), backup_(backup), prompter_(prompter) {}

    // The view that paints the progress line; null for none.
    void SetProgressView(ProgressLineView* view);

    // --- the operator ---
    void UPLOAD1Click();
    // WRITE TO SELECTED DEVICE (broadcast false) and WRITE TO ALL CONNECTED DEVICE (true).
    void DOWNLOAD1Click(bool broadcast);

    // --- the monitor engine's call-backs ---
    void StoreUploadByte(int offset, int content);
    void BuildDownloadStep();
    void DownloadStepDone();

    const ProgressLine& Progress() const { return progress_; }

private:
    const DeviceSlot* SelectedDevice() const;  // null when no device of a known model is selected
    void RequestUploadStream(ModelCode model);
    void ShowProgress(bool visible, const std::string& label, int bar);
    void Publish();

    MonitorState& state_;
    ParameterImage& image_;
    ParameterBackup& backup_;
    Prompter& prompter_;
    ProgressLineView* progressView_ = nullptr;
    ProgressLine progress_;
};

}  // namespace tx
