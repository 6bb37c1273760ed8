#include "parameters/parameter_transfer.h"

#include "core/message_texts.h"
#include "device/access_registers.h"
#include "parameters/download_plan.h"

namespace tx {

void ParameterTransfer::SetProgressView(ProgressLineView* view) {
    progressView_ = view;
    Publish();
}

const DeviceSlot* ParameterTransfer::SelectedDevice() const {
    if (!IsConnectedSlot(state_, state_.SelectedSlot)) return nullptr;
    const DeviceSlot& slot = SlotAt(state_, state_.SelectedSlot);
    return IsKnownModel(slot.Model) ? &slot : nullptr;
}

void ParameterTransfer::UPLOAD1Click() {
    if (state_.ConnectedCount == 0) return;
    const DeviceSlot* device = SelectedDevice();
    if (device == nullptr) return;
    if (device->Model == kModelA && device->ComWriteEnabled != 1) {
        prompter_.ShowMessage(msg::kEnableComWriteFirst);
        return;
    }
    // The stream's register is the field a queued single write still needs: the upload waits for it to go.
    if (state_.WritePending && !state_.DownloadRunning) return;
    state_.UploadCount = 0;
    ShowProgress(true, kUploadCaption, 0);
    RequestUploadStream(device->Model);
}

// The stream reads the memory register again and again; model A opens it with an unlock write first.
void ParameterTransfer::RequestUploadStream(ModelCode model) {
    state_.UploadRequested = true;
    state_.WriteRegister = MemoryRegister(model);
    if (model == kModelA) state_.UnlockPending = true;
}

void ParameterTransfer::DOWNLOAD1Click(bool broadcast) {
    if (state_.ConnectedCount == 0) return;
    const DeviceSlot* device = SelectedDevice();
    if (device == nullptr) return;
    if (device->Model != kModelC && device->ComWriteEnabled != 1) {
        prompter_.ShowMessage(msg::kEnableComWriteFirst);
        return;
    }
    if (broadcast) {
        if (!prompter_.AskYesNo(msg::kBroadcastQuestion, msg::kModelNameConfirm)) return;
    } else if (device->Model != static_cast<ModelCode>(image_.Byte(kImageModelOffset))) {
        if (!prompter_.AskYesNo(msg::kDifferentModelQuestion, msg::kModelNameConfirm)) return;
    }
    state_.DownloadRunning = true;
    state_.DownloadIndex = 0;
    state_.BroadcastRunning = broadcast;
    ShowProgress(true, broadcast ? kWriteAllCaption : kWriteSelectedCaption, 0);
}

void ParameterTransfer::StoreUploadByte(int offset, int content) {
    image_.StoreMemoryByte(offset, content);
    // A ramp/soak read streams the parameter memory first; its own window shows that progress.
    const bool forRampReader = state_.RampReadRequested;
    // The answers are counted, not their offsets: a byte whose offset never arrives keeps what it held.
    if (++state_.UploadCount < kStreamAnswers) {
        if (!forRampReader) ShowProgress(true, kUploadCaption, state_.UploadCount * kProgressFull / kStreamAnswers);
        return;
    }
    state_.UploadRunning = false;
    state_.UploadRequested = false;
    const DeviceSlot* device = SelectedDevice();
    CompleteTrailer(image_, device != nullptr ? device->Model : kModelUnknown,
                    device != nullptr ? device->FirmwareVersion : 0);
    ShowProgress(false, progress_.Label, 0);
    backup_.ImageReady();
    if (!forRampReader) prompter_.ShowMessage(ParameterTitle(image_) + msg::kUploadedSuffix, msg::kUploadDone);
}

void ParameterTransfer::BuildDownloadStep() {
    const DeviceSlot* device = SelectedDevice();
    const ModelCode model = device != nullptr ? device->Model : kModelUnknown;
    if (state_.DownloadIndex < 0 || state_.DownloadIndex >= DownloadStepCount(model)) {
        // Nothing (more) to write to this device.
        state_.DownloadRunning = false;
        state_.BroadcastRunning = false;
        return;
    }
    const DownloadStep step = PlanStep(model, state_.DownloadIndex, image_);
    if (step.ThroughMemory && !state_.Unlocked) {
        // Every memory byte has an unlock write of its own; the step is built again after it.
        state_.UnlockPending = true;
        return;
    }
    state_.WriteRegister = step.Register;
    state_.WriteValue = step.Value;
    state_.WritePending = true;
}

void ParameterTransfer::DownloadStepDone() {
    const DeviceSlot* device = SelectedDevice();
    const ModelCode model = device != nullptr ? device->Model : kModelUnknown;
    const int count = DownloadStepCount(model);
    state_.DownloadIndex =
        NextDownloadIndex(model, state_.DownloadIndex, image_, device != nullptr ? device->FirmwareVersion : 0);
    if (state_.DownloadIndex < count) {
        ShowProgress(true, progress_.Label, state_.DownloadIndex * kProgressFull / count);
        return;
    }
    state_.DownloadRunning = false;
    state_.BroadcastRunning = false;
    state_.WantParameterRead = true;
    ShowProgress(false, progress_.Label, 0);
    if ((state_.UploadRequested || state_.UploadRunning) && device != nullptr) {
        // An upload asked for meanwhile continues now; the download's writes used the register it reads.
        RequestUploadStream(model);
        ShowProgress(true, kUploadCaption, state_.UploadCount * kProgressFull / kStreamAnswers);
    }
}

void ParameterTransfer::ShowProgress(bool visible, const std::string& label, int bar) {
    progress_.Visible = visible;
    progress_.Label = label;
    progress_.Bar = bar;
    Publish();
}

void ParameterTransfer::Publish() {
    if (progressView_) progressView_->ShowProgressLine(progress_);
}

}  // namespace tx
