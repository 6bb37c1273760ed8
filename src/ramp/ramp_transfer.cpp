#include "ramp/ramp_transfer.h"

#include <algorithm>

#include "core/message_texts.h"
#include "device/access_registers.h"

namespace tx {

namespace {

constexpr int kReadAnswers = 2 * kStreamAnswers;

const char* StopReason(TransferStop why) {
    switch (why) {
        case TransferStop::SlotOff: return msg::kRampStopSlotOff;
        case TransferStop::SelectionChanged: return msg::kRampStopSelection;
        case TransferStop::AddressChanged: return msg::kRampStopAddress;
        case TransferStop::Refused: return msg::kRampStopRefused;
        case TransferStop::MonitorStopped: break;
    }
    return msg::kRampStopMonitor;
}

}  // namespace

RampTransfer::RampTransfer(MonitorEngine& engine) : engine_(engine), inner_(engine.Hooks()) {
    engine_.SetEditorHooks(this);
}

RampTransfer::~RampTransfer() {
    if (&engine_.Hooks() == this) engine_.SetEditorHooks(&inner_);
}

std::string RampTransfer::RefusalText() const {
    const MonitorState& s = engine_.State();
    if (!engine_.PortOpen() || !IsConnectedSlot(s, s.SelectedSlot) ||
        (Selected().Model != kModelB && Selected().Model != kModelC)) {
        return msg::kRampNoDevice;
    }
    // The streams and the program write share WriteRegister with a queued single write and the download.
    if (s.UploadRequested || s.UploadRunning || s.DownloadRunning || s.RampReadRequested || s.RampReadRunning ||
        s.RampWriteRunning || s.WritePending || s.UnlockPending) {
        return msg::kRampMonitorBusy;
    }
    return {};
}

std::string RampTransfer::StartRead() {
    std::string refusal = RefusalText();
    if (!refusal.empty()) return refusal;
    MonitorState& s = engine_.State();
    parameterMemory_.fill(0);
    s.UploadCount = 0;
    s.RampReadCount = 0;
    s.WriteRegister = MemoryRegister(Selected().Model);
    s.UploadRequested = true;
    s.RampReadRequested = true;
    running_ = Kind::Read;
    return {};
}

std::string RampTransfer::StartWrite(const RampSoakProgram& program) {
    std::string refusal = RefusalText();
    if (!refusal.empty()) return refusal;
    writing_ = program;
    MonitorState& s = engine_.State();
    s.RampWriteCount = 0;
    s.RampWriteRunning = true;
    running_ = Kind::Write;
    return {};
}

void RampTransfer::StoreUploadByte(MonitorState& state, int offset, int content) {
    // The parameter upload serves a ramp/soak read while that read is still to come.
    const bool forRead = state.RampReadRequested;
    if (forRead && offset >= 0 && offset < kImageMemoryBytes) {
        parameterMemory_[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(content & 0xFF);
    }
    inner_.StoreUploadByte(state, offset, content);
    if (forRead) Progress(std::min(state.UploadCount, kStreamAnswers) * kRampProgressFull / kReadAnswers);
}

void RampTransfer::StoreRampByte(MonitorState& state, int offset, int content) {
    block_.StoreMemoryByte(offset, content);
    if (++state.RampReadCount < kStreamAnswers) {
        Progress((state.RampReadCount + kStreamAnswers) * kRampProgressFull / kReadAnswers);
        return;
    }
    state.RampReadRunning = false;
    const DeviceSlot* device = IsSlotIndex(state.SelectedSlot) ? &SlotAt(state, state.SelectedSlot) : nullptr;
    CompleteTrailer(block_, device != nullptr ? device->Model : kModelUnknown,
                    device != nullptr ? device->FirmwareVersion : 0);
    Progress(kRampProgressFull);
    running_ = Kind::None;
    if (listener_) listener_->ProgramRead(DecodeProgram(parameterMemory_.data(), block_.Bytes.data()));
}

void RampTransfer::BuildRampWriteStep(MonitorState& state) {
    if (state.RampWriteCount < 0 || state.RampWriteCount >= kRampWriteItems) {
        state.RampWriteRunning = false;
        return;
    }
    const RampWriteItem item = WriteItem(writing_, state.RampWriteCount);
    state.WriteRegister = item.Register;
    state.WriteValue = item.Value;
    state.WritePending = true;
}

void RampTransfer::RampWriteStepDone(MonitorState& state) {
    if (++state.RampWriteCount < kRampWriteItems) {
        Progress(state.RampWriteCount * kRampProgressFull / kRampWriteItems);
        return;
    }
    state.RampWriteRunning = false;
    running_ = Kind::None;
    if (listener_) listener_->ProgramWritten();
}

void RampTransfer::RampTransferStopped(MonitorState& state, TransferStop why) {
    inner_.RampTransferStopped(state, why);
    const Kind stopped = running_;
    running_ = Kind::None;
    if (!listener_ || stopped == Kind::None) return;
    if (stopped == Kind::Read) {
        listener_->TransferStopped(msg::kRampReadStopped + std::string(StopReason(why)));
        return;
    }
    listener_->TransferStopped(msg::kRampWriteStoppedPrefix + std::to_string(state.RampWriteCount) +
                               msg::kRampWriteStoppedMiddle + StopReason(why));
}

void RampTransfer::Progress(int bar) {
    if (listener_) listener_->ShowTransferProgress(bar);
}

}  // namespace tx
