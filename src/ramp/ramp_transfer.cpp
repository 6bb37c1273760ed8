/*
 * Runs one device read or write of a ramp/soak program through the engine's requests and reports
 * to a listener. Start accepts only a connected model B or C device while no transfer runs,
 * records its model and firmware and starts the request with this object as data source and ender.
 * During a read, StreamByte collects the ramp block and the parameter image; during a write, Item
 * supplies each register from the copied program. RequestEnded clears running_ first, then
 * delivers the decoded program, confirms the write or passes the stop reason on.
 */
#include "ramp/ramp_transfer.h"

#include <algorithm>

#include "core/message_texts.h"
#include "device/access_registers.h"

namespace tx {

RampTransfer::~RampTransfer() {
    // The window goes: its transfer ends, and tells nobody.
    listener_ = nullptr;
    // listener_ is cleared before cancelling, so an ending the cancellation delivers stops at the
    // listener check in RequestEnded.
    if (running_ != Kind::None) requests_.CancelRequests(RequestOwner::RampTransfer, msg::kEndWithdrawn);
}

std::string RampTransfer::TargetText() const {
    if (!IsConnectedSlot(state_, state_.SelectedSlot)) return msg::kRampTargetNone;
    const DeviceSlot& device = SlotAt(state_, state_.SelectedSlot);
    // Slots are shown counted from 1: slot 0 reads as device 1.
    std::string text = std::string(msg::kRampTargetPrefix) + msg::kDevicePrefix + std::to_string(state_.SelectedSlot + 1) +
                       ", address " + std::to_string(device.Address);
    // The model code is shown as its character.
    if (IsKnownModel(device.Model)) text += std::string(", model ") + static_cast<char>(device.Model);
    return text;
}

std::string RampTransfer::Start(Kind kind) {
    const bool selected = IsConnectedSlot(state_, state_.SelectedSlot);
    const ModelCode model = selected ? SlotAt(state_, state_.SelectedSlot).Model : kModelUnknown;
    // No selected device and a connected device of another model give the same refusal.
    if (model != kModelB && model != kModelC) return msg::kRampNoDevice;
    if (requests_.RunningTransfer()) return msg::kRampMonitorBusy;
    // Model and firmware are kept for completing the trailer once a read has ended.
    model_ = model;
    firmware_ = SlotAt(state_, state_.SelectedSlot).FirmwareVersion;
    running_ = kind;
    const TransferKind transfer = kind == Kind::Read ? TransferKind::RampRead : TransferKind::RampWrite;
    if (!requests_.StartTransfer(RequestOwner::RampTransfer, transfer, *this, this)) {
        // Undoing running_ keeps a later StartWrite from being refused as busy.
        running_ = Kind::None;
        return msg::kRampNoDevice;
    }
    return {};
}

std::string RampTransfer::StartRead() {
    // A read starts from zeroed buffers, so bytes the device never sends stay zero.
    parameterMemory_.fill(0);
    block_ = RampSoakBlock{};
    return Start(Kind::Read);
}

std::string RampTransfer::StartWrite(const RampSoakProgram& program) {
    // Checked before writing_ is replaced, so a running write keeps its program.
    if (running_ != Kind::None) return msg::kRampMonitorBusy;
    writing_ = program;
    return Start(Kind::Write);
}

void RampTransfer::StreamByte(bool ramp, int offset, int content) {
    if (ramp) {
        block_.StoreMemoryByte(offset, content);
    } else if (offset >= 0 && offset < kImageMemoryBytes) {
        parameterMemory_[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(content & 0xFF);
    }
}

TransferItem RampTransfer::Item(int index) {
    const RampWriteItem item = WriteItem(writing_, index);
    return TransferItem{item.Register, item.Value, false};
}

void RampTransfer::TransferProgress(int done, int of) {
    // 30 done of 120 shows a quarter of kRampProgressFull; a total of 0 reports nothing.
    if (listener_ && of > 0) listener_->ShowTransferProgress(done * kRampProgressFull / of);
}

void RampTransfer::RequestEnded(RequestOwner /*owner*/, const RequestEnding& ending) {
    const Kind ended = running_;
    running_ = Kind::None;
    // An ending with nothing running, or with no listener, reports nothing.
    if (!listener_ || ended == Kind::None) return;
    if (ending.End == RequestEnd::Done) {
        listener_->ShowTransferProgress(kRampProgressFull);
        if (ended == Kind::Read) {
            CompleteTrailer(block_, model_, firmware_);
            listener_->ProgramRead(DecodeProgram(parameterMemory_.data(), block_.Bytes.data()));
        } else {
            listener_->ProgramWritten();
        }
        return;
    }
    if (ended == Kind::Read) {
        listener_->TransferStopped(msg::kRampReadStopped + ending.Reason);
        return;
    }
    // A stopped write also reports how many items were done.
    listener_->TransferStopped(msg::kRampWriteStoppedPrefix + std::to_string(ending.Done) +
                               msg::kRampWriteStoppedMiddle + ending.Reason);
}

}  // namespace tx
