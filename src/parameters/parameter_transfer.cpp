/*
 * Runs the PARAMETERS menu transfers for the selected controller, or for each connected one in
 * turn, through the engine's requests. A click checks the device and asks the operator, then Start
 * or StartNextOfEach records the model, firmware and slot that Item and NextItem plan by, and
 * hands the transfer to the engine. The engine calls back for items, bytes and progress, and
 * finally RequestEnded, which clears the running state before it tells the end. An UPLOAD chosen
 * during a write is held in uploadAfter_ and started only after that write ends well.
 */
#include "parameters/parameter_transfer.h"

#include <utility>
#include <vector>

#include "core/message_texts.h"
#include "device/access_registers.h"
#include "parameters/download_plan.h"

namespace tx {

namespace {

// A known model is named by its one-character code, anything else as "unknown"; used only in the
// broadcast refusal.
std::string ModelName(ModelCode model) { return IsKnownModel(model) ? std::string(1, model) : std::string("unknown"); }

}  // namespace

// Publishes at once, so a view set mid-transfer shows the current line and outcome.
void ParameterTransfer::SetProgressView(ProgressLineView* view) {
    progressView_ = view;
    Publish();
}

// Null unless the selected slot is connected and its model is known; every click and Start go
// through this.
const DeviceSlot* ParameterTransfer::SelectedDevice() const {
    if (!IsConnectedSlot(state_, state_.SelectedSlot)) return nullptr;
    const DeviceSlot& slot = SlotAt(state_, state_.SelectedSlot);
    return IsKnownModel(slot.Model) ? &slot : nullptr;
}

void ParameterTransfer::UPLOAD1Click() {
    if (state_.ConnectedCount == 0) return;
    const DeviceSlot* device = SelectedDevice();
    if (device == nullptr) return;
    // Only model A needs COM write enabled to be read.
    if (device->Model == kModelA && device->ComWriteEnabled != 1) {
        prompter_.ShowMessage(msg::kEnableComWriteFirst);
        return;
    }
    // A write-each run also sets running_ to Download, so UPLOAD during it is held too and
    // StartNextOfEach honours it.
    if (running_ == TransferKind::Download || running_ == TransferKind::Broadcast) {
        uploadAfter_ = true;  // the download's writes go first; the upload follows them
        return;
    }
    Start(TransferKind::Upload, kUploadCaption);
}

void ParameterTransfer::DOWNLOAD1Click(bool broadcast) {
    if (state_.ConnectedCount == 0) return;
    const DeviceSlot* device = SelectedDevice();
    if (device == nullptr) return;
    // Model C devices are written even without COM write enabled.
    if (device->Model != kModelC && device->ComWriteEnabled != 1) {
        prompter_.ShowMessage(msg::kEnableComWriteFirst);
        return;
    }
    if (broadcast) {
        // Every controller on the line takes the image, each by its own model's rules: a controller of
        // another model would take values meant for other registers.
        const auto imageModel = static_cast<ModelCode>(image_.Byte(kImageModelOffset));
        // Refuses on the first connected slot, in slot order, whose model differs from the
        // image's; its number is shown as slot + 1.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!IsConnectedSlot(state_, slot) || SlotAt(state_, slot).Model == imageModel) continue;
            const DeviceSlot& other = SlotAt(state_, slot);
            prompter_.ShowMessage(std::string(msg::kBroadcastOtherModelPrefix) + msg::kDevicePrefix +
                                      std::to_string(slot + 1) + " (address " + std::to_string(other.Address) +
                                      ") is a model " + ModelName(other.Model) + ", the parameters are of model " +
                                      ModelName(imageModel) + msg::kBroadcastOtherModelAdvice,
                                  msg::kRefusedCaption);
            return;
        }
        if (!prompter_.AskYesNo(std::string(msg::kBroadcastQuestion) + msg::kBroadcastReachesAll,
                                msg::kModelNameConfirm)) {
            return;
        }
    } else if (device->Model != static_cast<ModelCode>(image_.Byte(kImageModelOffset))) {
        if (!prompter_.AskYesNo(msg::kDifferentModelQuestion, msg::kModelNameConfirm)) return;
    }
    Start(broadcast ? TransferKind::Broadcast : TransferKind::Download,
          broadcast ? kWriteAllCaption : kWriteSelectedCaption);
}

void ParameterTransfer::WriteToEachClick() {
    // Nothing starts while a single transfer or a run is going.
    if (state_.ConnectedCount == 0 || Running()) return;
    std::vector<EachDevice> connected;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!IsConnectedSlot(state_, slot)) continue;
        const DeviceSlot& device = SlotAt(state_, slot);
        connected.push_back(EachDevice{slot, device.Address, device.Model, device.FirmwareVersion, device.ComWriteEnabled});
    }
    WriteEachRun run(static_cast<ModelCode>(image_.Byte(kImageModelOffset)), connected);
    if (!run.HasTargets()) {
        prompter_.ShowMessage(run.NothingToWrite(), msg::kRefusedCaption);
        return;
    }
    if (!prompter_.AskYesNo(run.Question(ParameterTitle(image_)), msg::kModelNameConfirm)) return;
    // The outcome is cleared once, here, so it stays empty until the run's summary.
    each_ = std::move(run);
    progress_.Outcome.clear();
    StartNextOfEach();
}

void ParameterTransfer::StartNextOfEach() {
    // A device whose transfer cannot start is marked NotStarted and the loop tries the next, so
    // one refusal does not end the run.
    while (std::optional<EachDevice> device = each_->Next()) {
        model_ = device->Model;
        firmware_ = device->Firmware;
        deviceNumber_ = device->Slot + 1;
        running_ = TransferKind::Download;
        // Puts the bar at this device's starting share of the run before its first item.
        TransferProgress(0, 1);
        if (requests_.StartTransferTo(device->Slot, RequestOwner::ParameterTransfer, TransferKind::Download, *this,
                                      this)) {
            return;
        }
        running_.reset();
        each_->NotStarted();
    }
    // each_ is emptied before the upload starts, or that upload's RequestEnded would be taken for
    // the run's next device.
    const WriteEachRun run = std::move(*each_);
    each_.reset();
    ShowProgress(false, kWriteEachCaption, 0);
    TellEnd(run.Summary(), run.AllWritten() ? msg::kDownloadDoneCaption : msg::kWriteEachCaption);
    if (uploadAfter_) {
        uploadAfter_ = false;
        // The held upload is dropped when the run was stopped.
        if (!run.Stopped()) Start(TransferKind::Upload, kUploadCaption);
    }
}

void ParameterTransfer::EachEnded(const RequestEnding& ending) {
    running_.reset();
    lastEnding_ = ending;
    each_->Ended(ending);
    StartNextOfEach();
}

// model_, firmware_ and deviceNumber_ are set before StartTransfer, because the engine's Item and
// NextItem calls plan by them. A second start while one runs returns false.
bool ParameterTransfer::Start(TransferKind kind, const char* caption) {
    const DeviceSlot* device = SelectedDevice();
    if (device == nullptr || running_) return false;
    model_ = device->Model;
    firmware_ = device->FirmwareVersion;
    deviceNumber_ = state_.SelectedSlot + 1;
    running_ = kind;
    // The upload fills a copy of the image; RequestEnded puts it in place only after a Done end.
    if (kind == TransferKind::Upload) upload_ = image_;
    progress_.Outcome.clear();
    ShowProgress(true, caption, 0);
    if (!requests_.StartTransfer(RequestOwner::ParameterTransfer, kind, *this, this)) {
        // A refused start undoes running_, the copy and the shown line, and leaves the outcome
        // cleared.
        running_.reset();
        upload_.reset();
        ShowProgress(false, caption, 0);
        return false;
    }
    return true;
}

void ParameterTransfer::StreamByte(bool ramp, int offset, int content) {
    // Ramp bytes, and bytes that come when no upload is running, are dropped.
    if (!ramp && upload_) upload_->StoreMemoryByte(offset, content);
}

// Counts by the model the engine passes, not by model_.
int ParameterTransfer::ItemCount(ModelCode model) { return DownloadStepCount(model); }

TransferItem ParameterTransfer::Item(int index) {
    const DownloadStep step = PlanStep(model_, index, image_);
    return TransferItem{step.Register, step.Value, step.ThroughMemory};
}

int ParameterTransfer::NextItem(int index) { return NextDownloadIndex(model_, index, image_, firmware_); }

void ParameterTransfer::TransferProgress(int done, int of) {
    // A zero or negative total is ignored, which also keeps the divisions below defined.
    if (of <= 0) return;
    if (!each_) {
        // A single transfer: 3 of 12 items gives 3 * 1000 / 12 = 250.
        ShowProgress(true, progress_.Label, done * kProgressFull / of);
        return;
    }
    // The whole run on one bar, the device being written in the label.
    const int devices = each_->TargetCount();
    // In long long so that the products cannot overflow. With 3 targets, Current() at 1 and 6 of
    // 12 items done: (1 * 12 + 6) * 1000 / (3 * 12) = 500.
    const int bar = static_cast<int>((static_cast<long long>(each_->Current()) * of + done) * kProgressFull /
                                     (static_cast<long long>(devices) * of));
    ShowProgress(true, std::string(kWriteEachProgress) + msg::kDevicePrefix + std::to_string(deviceNumber_), bar);
}

void ParameterTransfer::RequestEnded(RequestOwner /*owner*/, const RequestEnding& ending) {
    if (each_) {
        EachEnded(ending);
        return;
    }
    // running_ and the copy are taken out first, so the deferred Start below finds nothing
    // running.
    const std::optional<TransferKind> ended = running_;
    running_.reset();
    lastEnding_ = ending;
    std::optional<ParameterImage> uploaded = std::move(upload_);
    upload_.reset();
    ShowProgress(false, progress_.Label, 0);
    // An end with no transfer recorded only hides the line; the ending is still kept.
    if (!ended) return;
    const bool upload = *ended == TransferKind::Upload;
    const std::string device = std::string(msg::kDevicePrefix) + std::to_string(deviceNumber_);
    if (ending.End == RequestEnd::Done) {
        if (upload) {
            // The upload's copy replaces the image only on Done, and the backup is told only after
            // the trailer is completed.
            if (uploaded) image_ = *uploaded;
            CompleteTrailer(image_, model_, firmware_);
            backup_.ImageReady();
            TellEnd(ParameterTitle(image_) + msg::kUploadedSuffix, msg::kUploadDone);
        } else {
            TellEnd(*ended == TransferKind::Broadcast ? std::string(msg::kBroadcastDone)
                                                      : msg::kDownloadDonePrefix + device,
                    msg::kDownloadDoneCaption);
        }
    } else {
        // How far it got, why it stopped, and what that leaves: the image as it was after an upload, the
        // items written so far in the controller after a write.
        std::string text =
            (upload ? std::string(msg::kUploadStoppedPrefix) : std::string(msg::kWriteStoppedPrefix)) +
            std::to_string(ending.Done + (upload ? 0 : 1)) + msg::kStoppedOf + std::to_string(ending.Of) + ": " +
            ending.Reason;
        // For a write the count is one more than ending.Done: Done 4 of 20 reads "5 of 20".
        if (upload) {
            text += msg::kUploadStoppedKept;
        } else {
            text += msg::kHoldsPrefix;
            text += *ended == TransferKind::Broadcast ? std::string(msg::kEveryControllerHolds) : device;
            text += ending.Done == 0 ? std::string(msg::kHoldsNone)
                                     : msg::kHoldsItemsPrefix + std::to_string(ending.Done) + msg::kHoldsItemsSuffix;
        }
        // A lost port has a box of its own, which says what to do: this end is said on the progress line.
        TellEnd(text, upload ? msg::kUploadStoppedCaption : msg::kWriteStoppedCaption, ending.Reason != msg::kEndPortLost);
    }
    // The held upload runs only after a write that ended Done; the flag is cleared either way.
    if (uploadAfter_ && !upload) {
        uploadAfter_ = false;
        if (ending.End == RequestEnd::Done) Start(TransferKind::Upload, kUploadCaption);
    }
}

// The outcome goes on the progress line before any box appears.
void ParameterTransfer::TellEnd(const std::string& text, const std::string& caption, bool boxToo) {
    progress_.Outcome = text;
    Publish();
    if (boxToo) prompter_.Tell(text, caption);
}

// Replaces visibility, label and bar together; the outcome is kept.
void ParameterTransfer::ShowProgress(bool visible, const std::string& label, int bar) {
    progress_.Visible = visible;
    progress_.Label = label;
    progress_.Bar = bar;
    Publish();
}

// Without a view nothing is painted, but progress_ still holds the line for a later
// SetProgressView.
void ParameterTransfer::Publish() {
    if (progressView_) progressView_->ShowProgressLine(progress_);
}

}  // namespace tx
