#include "monitor/monitor_engine.h"

#include <algorithm>
#include <optional>

#include "core/message_texts.h"
#include "device/access_registers.h"
#include "device/bus_address.h"
#include "monitor/monitor_link.h"
#include "monitor/panel_visibility.h"
#include "monitor/poll_cycle.h"
#include "monitor/status_decoders.h"
#include "monitor/window_rules.h"

namespace tx {

namespace {

// Limit of the read-skipping loop of one scheduling turn; the cycle finds a read within a handful.
constexpr int kMaxPollSkips = 32;
constexpr int kMaxConsecutiveFailures = 3;  // one more stops the operation (exceptions) or the slot (time-outs)
constexpr int kWriteRefusal = kFunctionWrite | kExceptionFlag;  // 0x86

// Why a request was refused, in words: the exception's text without its padding.
std::string RefusalReason(int exceptionCode) {
    std::string text = ExceptionText(exceptionCode);
    const std::size_t end = text.find("  ");
    text = text.substr(0, end != std::string::npos ? end : text.find(" !!!"));
    return msg::kEndRefusedPrefix + text + ")";
}

// Byte 2 of an answer (the exception code of an exception answer), or -1 when it did not arrive.
int ExceptionCodeOf(const LinkResult& result, bool isRtu) {
    if (isRtu) return result.Count >= 3 ? result.Bytes[2] : -1;
    std::uint8_t decoded[kReceiveBufferSize];
    const int length = DecodeAsciiAnswer(result.Bytes.data(), result.Count, decoded, kReceiveBufferSize);
    return length >= 3 ? decoded[2] : -1;
}

// Counts the engine as inside a handler while it lives.
class HandlerScope {
public:
    explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
    ~HandlerScope() { --depth_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    int& depth_;
};

}  // namespace

MonitorEngine::MonitorEngine(ComPort& port, Clock& clock, AppState& app, MonitorView& view)
    : clock_(clock), app_(app), view_(view), link_(port, clock, MonitorLinkPolicy(), &app.PortOwner) {
    link_.SetAnswerHandler([this](const LinkResult& result) { OnLinkResult(result); });
}

// --- the window's operations --------------------------------------------------------------------------

void MonitorEngine::ResetMonitor() {
    // The window is shown anew: nothing of an earlier session may still hold the line.
    ForgetSelectedWork(kEveryDevice, RequestEnd::Cancelled, msg::kEndMonitorClosed);
    link_.Close();

    // A fresh state is the reset one: nothing pending, no slot on, WantParameterRead on. The slots keep
    // their addresses and decoded values until overwritten.
    MonitorState fresh;
    fresh.Slots = state_.Slots;
    fresh.TimeoutTicks = app_.CommSettings.IsRtu ? 2 : 18;
    state_ = fresh;

    view_.SetMenuEnabled(MonitorMenu::Save, false);
    view_.SetMenuEnabled(MonitorMenu::SaveAs, false);
    view_.SetMenuEnabled(MonitorMenu::WriteSelected, false);
    view_.SetMenuEnabled(MonitorMenu::WriteAll, false);
    view_.SetMenuEnabled(MonitorMenu::WriteEach, false);
    view_.SetMenuEnabled(MonitorMenu::RampSoakProgram, false);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        DeviceSlot& device = SlotAt(state_, slot);
        device.Connected = false;
        device.NeedsIdentify = false;
        device.ProgramStatusWanted = 0;
        device.LedStatus = kUnknownCode;
        device.LampsShown = kUnknownCode;
        device.ComWriteEnabled = kUnknownCode;
        device.ExecCount = 0;
        device.ErrorCount = 0;
        view_.ShowSlotOff(slot);
        view_.ShowExecCount(slot, 0);
        view_.ShowErrorCount(slot, 0);
        view_.ResetTrend(slot);
    }
}

void MonitorEngine::ToggleSlot(int slot) {
    if (!IsSlotIndex(slot)) return;
    DeviceSlot& device = SlotAt(state_, slot);
    if (!device.Connected) {
        device.Connected = true;
        ++state_.ConnectedCount;
        device.NeedsIdentify = true;
        device.LateAnswers = 0;
        device.Misfits = 0;
    } else {
        const bool restart = slot == state_.SelectedSlot && device.Model == kModelC;
        SwitchSlotOff(slot, RequestEnd::Cancelled, msg::kEndSwitchedOff);
        if (restart) state_.RestartSelected = true;
    }
    SlotConnectionChanged(slot);
}

void MonitorEngine::SlotConnectionChanged(int slot) {
    if (!IsSlotIndex(slot)) return;
    const bool on = SlotAt(state_, slot).Connected;
    if (on) {
        view_.ShowSlotOn(slot);
    } else {
        view_.ShowSlotOff(slot);
    }
    ApplySelectionRule(slot);

    if (!on) {
        if (state_.WaitingForAnswer && requestSlot_ == slot && link_.Holding()) {
            // Its request has not left yet (the line is held for an earlier answer): it never will.
            link_.Abandon();
            state_.WaitingForAnswer = false;
            if (handlerDepth_ == 0) Schedule();  // the next request is held in its place, or the port closes
        }
        if (state_.ConnectedCount == 0) {
            view_.StopTrendTimer();
            view_.SetMenuEnabled(MonitorMenu::File, false);
            view_.SetMenuEnabled(MonitorMenu::Parameters, false);
            view_.SetMenuEnabled(MonitorMenu::View, false);
            view_.SetMenuChecked(MonitorMenu::Setting, false);
            view_.SetMenuChecked(MonitorMenu::PvRecord, false);
            state_.ParameterPanelShown = false;
            state_.TrendViewActive = false;
        }
        // The port closes at the next scheduling turn, once the outstanding transaction has ended.
        return;
    }

    view_.ResetTrend(slot);
    ReadAddresses();
    if (state_.ConnectedCount != 1) return;  // polled when the pass reaches it

    view_.SetMenuEnabled(MonitorMenu::File, true);
    view_.SetMenuEnabled(MonitorMenu::Parameters, true);
    view_.SetMenuEnabled(MonitorMenu::View, true);
    view_.SetMenuChecked(MonitorMenu::Setting, true);
    view_.SetMenuChecked(MonitorMenu::PvRecord, false);
    state_.PolledSlot = slot;
    state_.PollStep = kStepIdentify;
    SlotAt(state_, slot).NeedsIdentify = false;
    if (!OpenPort()) {
        // Nothing can be sent: the slot goes back off and the operator is told why.
        const std::string reason = link_.ErrorText();
        SlotAt(state_, slot).Connected = false;
        state_.ConnectedCount = 0;
        SlotConnectionChanged(slot);
        view_.ShowPortError(reason);
        return;
    }
    // A request still on the wire (the last slot was switched off just before) ends first, and its end
    // sends this slot's first request: never two requests at once.
    if (!state_.WaitingForAnswer) Schedule();
    view_.StartTrendTimer();
}

void MonitorEngine::AddressChanged(int slot) {
    if (!IsConnectedSlot(state_, slot)) return;
    SlotAt(state_, slot).NeedsIdentify = true;
    ReadAddresses();
    if (slot != state_.SelectedSlot) {
        if (transfer_ && transfer_->Slot == slot) EndTransfer(RequestEnd::Cancelled, msg::kEndAddress);
        EndWritesTo(slot, RequestEnd::Cancelled, msg::kEndAddress);
        return;
    }
    ForgetSelectedWork(slot, RequestEnd::Cancelled, msg::kEndAddress);
    view_.ResetTrend(slot);
    state_.SecurityShownSlot = kNoSlot;
    state_.ServiceMode = false;
    if (state_.ServiceControlsShown) SetCalibrationControls(state_, view_, false);
}

void MonitorEngine::SelectSlot(int slot) {
    if (!IsConnectedSlot(state_, slot) || slot == state_.SelectedSlot) return;
    const int previous = state_.SelectedSlot;
    state_.RestartSelected = true;
    SlotAt(state_, slot).LampsShown = kUnknownCode;
    view_.MarkSelection(slot, true);
    if (IsSlotIndex(previous)) view_.MarkSelection(previous, false);
    ForgetSelectedWork(previous, RequestEnd::Cancelled, msg::kEndSelection);
    state_.SelectedSlot = slot;
    state_.SecurityShownSlot = kNoSlot;
    state_.WantParameterRead = true;
    state_.ServiceMode = false;
    if (state_.ServiceControlsShown) SetCalibrationControls(state_, view_, false);
}

void MonitorEngine::RequestClose() {
    if (state_.WaitingForAnswer) {
        state_.CloseRequested = true;
    } else {
        CloseNow();
    }
}

void MonitorEngine::StopMonitor() {
    ForgetSelectedWork(kEveryDevice, RequestEnd::Cancelled, msg::kEndMonitorClosed);
    view_.StopTrendTimer();
    view_.SetMenuEnabled(MonitorMenu::File, false);
    view_.SetMenuEnabled(MonitorMenu::Parameters, false);
    view_.SetMenuEnabled(MonitorMenu::View, false);
    state_.ParameterPanelShown = false;
    state_.TrendViewActive = false;
    view_.SetMenuChecked(MonitorMenu::Setting, false);
    view_.SetMenuChecked(MonitorMenu::PvRecord, false);
    link_.Close();
    state_.WaitingForAnswer = false;
}

void MonitorEngine::ClearCounters(int slot) { ClearSlotCounters(state_, view_, slot); }

void MonitorEngine::ShowSettingView() { tx::ShowSettingView(state_, view_); }

void MonitorEngine::ShowTrendView() { tx::ShowTrendView(state_, view_); }

void MonitorEngine::TrendTimerTick() { TrendSecond(state_, view_); }

bool MonitorEngine::TakeDiagnosticsCode(const std::string& code) { return tx::TakeDiagnosticsCode(code, view_); }

void MonitorEngine::CloseNow() {
    state_.CloseRequested = false;
    view_.CloseWindow();
    StopMonitor();
}

bool MonitorEngine::OpenPort() {
    if (link_.IsOpen()) return true;
    link_.SetEchoMode(app_.Config.Echo);
    if (!link_.Open(app_.CommSettings)) return false;
    openSettings_ = app_.CommSettings;
    return true;
}

void MonitorEngine::ReadAddresses() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SlotAt(state_, slot).Address = std::clamp(view_.SlotAddress(slot), kLowestAddress, kHighestAddress);
    }
}

void MonitorEngine::ApplySelectionRule(int slot) {
    const bool on = SlotAt(state_, slot).Connected;
    const int previous = state_.SelectedSlot;
    bool changed = false;
    if (on && state_.ConnectedCount == 1) {
        state_.SelectedSlot = slot;
        SlotAt(state_, slot).LampsShown = kUnknownCode;
        changed = true;
    } else if (!on && slot == state_.SelectedSlot) {
        state_.SelectedSlot = kNoSlot;
        for (int i = 1; i < kSlotCount; ++i) {
            const int next = (slot + i) % kSlotCount;
            if (IsConnectedSlot(state_, next)) {
                state_.SelectedSlot = next;
                SlotAt(state_, next).LampsShown = kUnknownCode;
                break;
            }
        }
        if (state_.ServiceControlsShown) SetCalibrationControls(state_, view_, false);
        changed = true;
    }
    if (!changed) return;
    ForgetSelectedWork(previous, RequestEnd::Cancelled, msg::kEndSelection);
    state_.SecurityShownSlot = kNoSlot;
    state_.WantParameterRead = true;
    state_.ServiceMode = false;
    if (IsSlotIndex(state_.SelectedSlot)) view_.MarkSelection(state_.SelectedSlot, true);
}

// The slot goes off (by the operator, or because its device stopped answering). The selected device's
// requests end with it, so that none runs on with the device selected next.
void MonitorEngine::SwitchSlotOff(int slot, RequestEnd end, const char* why) {
    DeviceSlot& device = SlotAt(state_, slot);
    device.Connected = false;
    device.ProgramStatusWanted = 0;
    state_.ConnectedCount = std::max(0, state_.ConnectedCount - 1);
    if (slot == state_.SelectedSlot) {
        ForgetSelectedWork(slot, end, why);
    } else {
        if (transfer_ && transfer_->Slot == slot) EndTransfer(end, why);  // a transfer aimed at this device
        EndWritesTo(slot, end, why);
    }
}

// --- requests -----------------------------------------------------------------------------------------

const char* TransferName(TransferKind kind) {
    switch (kind) {
        case TransferKind::Upload: return "upload";
        case TransferKind::Download: return "download";
        case TransferKind::Broadcast: return "broadcast";
        case TransferKind::RampRead: return "ramp/soak read";
        case TransferKind::RampWrite: return "ramp/soak write";
    }
    return "transfer";
}

bool MonitorEngine::SelectedDeviceKnown() const { return DeviceKnown(state_.SelectedSlot); }

bool MonitorEngine::DeviceKnown(int slot) const {
    return link_.IsOpen() && IsConnectedSlot(state_, slot) && IsKnownModel(SlotAt(state_, slot).Model);
}

int MonitorEngine::WriteTarget() const {
    return writeLoaded_ && !writes_.empty() ? writes_.front().Slot : state_.SelectedSlot;
}

void MonitorEngine::ShowDecimalPoint(int places) {
    if (IsSlotIndex(state_.SelectedSlot)) SlotAt(state_, state_.SelectedSlot).DecimalPoint = places;
}

void MonitorEngine::WatchOnly(std::vector<RequestOwner> mayWrite) {
    watching_ = true;
    mayWrite_ = std::move(mayWrite);
}

bool MonitorEngine::MayWrite(RequestOwner owner) const {
    return !watching_ || std::find(mayWrite_.begin(), mayWrite_.end(), owner) != mayWrite_.end();
}

void MonitorEngine::ChooseSecurityLevel(int item) {
    if (item < 0 || item > 3 || !IsSlotIndex(state_.SelectedSlot) || state_.SecurityShownSlot != state_.SelectedSlot) {
        return;
    }
    // The level shown already is no change asked for.
    state_.SecurityLevelChosen = item != state_.SecurityLevelShown ? std::optional<int>(item) : std::nullopt;
}

void MonitorEngine::SetServiceMode(bool on) {
    if (on) {
        if (watching_) return;  // its parameter reads begin with an unlock write
        state_.ServiceMode = true;
        state_.WantParameterRead = true;
        return;
    }
    SetCalibrationControls(state_, view_, false);
    state_.ServiceMode = false;
}

bool MonitorEngine::QueueWrite(int slot, RequestOwner owner, const WriteRequest& write, RequestListener* listener) {
    if (!DeviceKnown(slot) || !MayWrite(owner)) return false;
    // A second write of the same owner to the same register of the same device replaces the value of the
    // one still waiting (also of the one on the wire: its echo then no longer completes it, and the new
    // value goes out).
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        QueuedWrite& queued = writes_[i];
        if (queued.Slot != slot || queued.Owner != owner || queued.Write.Register != write.Register) continue;
        queued.Write.Value = write.Value;
        queued.Listener = listener;
        if (i == 0 && writeLoaded_) {
            state_.WriteValue = write.Value;
            state_.WritePending = true;
        }
        return true;
    }
    writes_.push_back(QueuedWrite{slot, owner, write, listener});
    ScheduleIfIdle();
    return true;
}

void MonitorEngine::ScheduleIfIdle() {
    if (handlerDepth_ == 0 && !state_.WaitingForAnswer && !link_.Holding()) Schedule();
}

bool MonitorEngine::StartTransfer(RequestOwner owner, TransferKind kind, TransferClient& client,
                                  RequestListener* listener) {
    if (!SelectedDeviceKnown()) return false;
    return BeginTransfer(state_.SelectedSlot, owner, kind, client, listener);
}

bool MonitorEngine::StartTransferTo(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                                    RequestListener* listener) {
    // Only a write to one device can be aimed: the streams and the broadcast belong to the selected one.
    const bool writeToOne = kind == TransferKind::Download || kind == TransferKind::RampWrite;
    if (!writeToOne || !link_.IsOpen() || !IsConnectedSlot(state_, slot) || !IsKnownModel(SlotAt(state_, slot).Model)) {
        return false;
    }
    return BeginTransfer(slot, owner, kind, client, listener);
}

bool MonitorEngine::BeginTransfer(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                                  RequestListener* listener) {
    if (transfer_ || watching_) return false;
    const DeviceSlot& device = SlotAt(state_, slot);
    Transfer transfer{owner, kind, &client, listener};
    transfer.Slot = slot;
    streamIndex_.Restart();
    switch (kind) {
        case TransferKind::Upload:
        case TransferKind::RampRead:
            state_.UploadCount = 0;
            state_.RampReadCount = 0;
            state_.UploadRequested = true;
            state_.RampReadRequested = kind == TransferKind::RampRead;
            // Model A opens its parameter memory with an unlock write.
            if (device.Model == kModelA) state_.UnlockPending = true;
            break;
        case TransferKind::Download:
        case TransferKind::Broadcast:
            transfer.Items = client.ItemCount(device.Model);
            state_.DownloadIndex = 0;
            state_.DownloadRunning = true;
            state_.BroadcastRunning = kind == TransferKind::Broadcast;
            break;
        case TransferKind::RampWrite:
            transfer.Items = client.ItemCount(device.Model);
            state_.RampWriteCount = 0;
            state_.RampWriteRunning = true;
            break;
    }
    transfer_ = transfer;
    ShowSlotsPaused(true, slot);
    ScheduleIfIdle();
    return true;
}

void MonitorEngine::CancelRequests(RequestOwner owner, const std::string& why) {
    if (transfer_ && transfer_->Owner == owner) EndTransfer(RequestEnd::Cancelled, why);
    for (std::size_t i = writes_.size(); i-- > 0;) {
        if (writes_[i].Owner != owner) continue;
        if (i == 0 && writeLoaded_) {
            // On the wire or about to go: its echo will find nothing to complete.
            EndWrite(RequestEnd::Cancelled, why);
            continue;
        }
        const QueuedWrite cancelled = writes_[i];
        writes_.erase(writes_.begin() + static_cast<std::ptrdiff_t>(i));
        if (cancelled.Listener) cancelled.Listener->RequestEnded(owner, {RequestEnd::Cancelled, why});
    }
}

std::optional<TransferKind> MonitorEngine::RunningTransfer() const {
    return transfer_ ? std::optional<TransferKind>(transfer_->Kind) : std::nullopt;
}

std::optional<TransferStanding> MonitorEngine::RunningTransferStanding() const {
    if (!transfer_) return std::nullopt;
    return TransferStanding{transfer_->Kind, transfer_->Slot, TransferDone(), TransferSize()};
}

bool MonitorEngine::WriteWaiting(RequestOwner owner) const {
    return std::any_of(writes_.begin(), writes_.end(), [owner](const QueuedWrite& w) { return w.Owner == owner; });
}

// Before each request: the next queued write, or else the running transfer's next item, takes the write
// fields once the loaded one has gone.
void MonitorEngine::LoadNextRequest() {
    if (state_.WritePending || state_.UnlockPending) return;
    if (!writes_.empty()) {
        const WriteRequest& write = writes_.front().Write;
        writeLoaded_ = true;
        state_.LevelKeyWrite = write.LevelKey;
        if (write.Unlock && !UnlockedFor(writes_.front().Slot)) state_.UnlockPending = true;
        if (write.Register == kUnlockOnly) {
            if (!state_.UnlockPending) EndWrite(RequestEnd::Done, {});  // unlocked already
            return;
        }
        state_.WriteRegister = write.Register;
        state_.WriteValue = write.Value;
        state_.WritePending = true;
        return;
    }
    if (transfer_ && (state_.DownloadRunning || state_.RampWriteRunning)) LoadTransferItem();
}

void MonitorEngine::LoadTransferItem() {
    const int index = state_.DownloadRunning ? state_.DownloadIndex : state_.RampWriteCount;
    if (index < 0 || index >= transfer_->Items) {
        EndTransfer(RequestEnd::Done, {});
        return;
    }
    const TransferItem item = transfer_->Client->Item(index);
    if (item.Unlock && !UnlockedFor(transfer_->Slot)) {
        // Every memory byte has an unlock write of its own; the item is loaded after it.
        state_.UnlockPending = true;
        return;
    }
    transfer_->ItemLoaded = true;
    state_.WriteRegister = item.Register;
    state_.WriteValue = item.Value;
    state_.WritePending = true;
    state_.LevelKeyWrite = false;
}

// The loaded single write was echoed for the value it carries now: done.
void MonitorEngine::WriteEchoed() {
    if (writeLoaded_ && state_.WriteRegister == requestRegister_ && state_.WriteValue == requestValue_) {
        EndWrite(RequestEnd::Done, {});
    }
}

void MonitorEngine::ItemWritten() {
    if (!transfer_) return;
    transfer_->ItemLoaded = false;
    transfer_->Mismatches = 0;
    state_.WritePending = false;
    int& index = state_.DownloadRunning ? state_.DownloadIndex : state_.RampWriteCount;
    index = transfer_->Client->NextItem(index);
    if (index >= transfer_->Items) {
        EndTransfer(RequestEnd::Done, {});
        return;
    }
    transfer_->Client->TransferProgress(TransferDone(), TransferSize());
}

void MonitorEngine::StreamAnswer(bool ramp, int offset, int content) {
    if (!transfer_) return;
    transfer_->Client->StreamByte(ramp, offset, content);
    // The answers are counted, not their offsets: a byte whose offset never arrives keeps what it held.
    if (!ramp) {
        if (++state_.UploadCount >= kStreamAnswers) {
            state_.UploadRunning = false;
            state_.UploadRequested = false;
            if (transfer_->Kind == TransferKind::Upload) {
                EndTransfer(RequestEnd::Done, {});
                return;
            }
        }
    } else if (++state_.RampReadCount >= kStreamAnswers) {
        state_.RampReadRunning = false;
        state_.RampReadRequested = false;
        EndTransfer(RequestEnd::Done, {});
        return;
    }
    transfer_->Client->TransferProgress(TransferDone(), TransferSize());
}

int MonitorEngine::TransferDone() const {
    if (!transfer_) return 0;
    switch (transfer_->Kind) {
        case TransferKind::Upload: return std::min(state_.UploadCount, kStreamAnswers);
        case TransferKind::RampRead:
            return std::min(state_.UploadCount, kStreamAnswers) + std::min(state_.RampReadCount, kStreamAnswers);
        case TransferKind::Download:
        case TransferKind::Broadcast: return std::min(state_.DownloadIndex, transfer_->Items);
        case TransferKind::RampWrite: return std::min(state_.RampWriteCount, transfer_->Items);
    }
    return 0;
}

int MonitorEngine::TransferSize() const {
    if (!transfer_) return 0;
    if (transfer_->Kind == TransferKind::Upload) return kStreamAnswers;
    if (transfer_->Kind == TransferKind::RampRead) return 2 * kStreamAnswers;
    return transfer_->Items;
}

void MonitorEngine::EndWrite(RequestEnd end, const std::string& reason) {
    if (writes_.empty()) return;
    const QueuedWrite ended = writes_.front();
    writes_.pop_front();
    if (writeLoaded_) {
        writeLoaded_ = false;
        state_.WritePending = false;
        state_.UnlockPending = false;
        state_.LevelKeyWrite = false;
    }
    if (ended.Listener) ended.Listener->RequestEnded(ended.Owner, {end, reason, 0, 0, ended.Write.Register});
}

void MonitorEngine::EndTransfer(RequestEnd end, const std::string& reason) {
    if (!transfer_) return;
    const Transfer ended = *transfer_;
    const RequestEnding ending{end, reason, TransferDone(), TransferSize()};
    transfer_.reset();
    if (ended.ItemLoaded || (!writeLoaded_ && (state_.DownloadRunning || state_.RampWriteRunning))) {
        state_.WritePending = false;
        state_.UnlockPending = false;
    }
    if (ended.Kind == TransferKind::Upload || ended.Kind == TransferKind::RampRead) {
        // A stream's unlock (model A) belongs to it.
        if (!writeLoaded_) state_.UnlockPending = false;
    }
    state_.UploadRequested = false;
    state_.UploadRunning = false;
    state_.RampReadRequested = false;
    state_.RampReadRunning = false;
    state_.RampWriteRunning = false;
    state_.DownloadRunning = false;
    state_.BroadcastRunning = false;
    if (ended.Kind == TransferKind::Download || ended.Kind == TransferKind::Broadcast) state_.WantParameterRead = true;
    ShowSlotsPaused(false, ended.Slot);
    if (ended.Listener) ended.Listener->RequestEnded(ended.Owner, ending);
}

void MonitorEngine::ForgetSelectedWork(int selected, RequestEnd end, const std::string& why) {
    if (transfer_) EndTransfer(end, why);
    EndWritesTo(selected, end, why);
    state_.Unlocked = false;
    if (!writeLoaded_) {  // else another device's write holds the write fields
        state_.UnlockPending = false;
        state_.WritePending = false;
        state_.LevelKeyWrite = false;
    }
    state_.LockWanted.reset();
    state_.SecurityLevelChosen.reset();
}

void MonitorEngine::EndWritesTo(int slot, RequestEnd end, const std::string& why) {
    std::size_t i = 0;
    while (i < writes_.size()) {
        if (slot != kEveryDevice && writes_[i].Slot != slot) {
            ++i;
            continue;
        }
        if (i == 0 && writeLoaded_) {
            EndWrite(end, why);  // on the wire or about to go: its echo will find nothing to complete
            continue;
        }
        const QueuedWrite ended = writes_[i];
        writes_.erase(writes_.begin() + static_cast<std::ptrdiff_t>(i));
        if (ended.Listener) ended.Listener->RequestEnded(ended.Owner, {end, why, 0, 0, ended.Write.Register});
    }
}

// While a transfer holds the line the other slots are not polled: they show that they wait, and for what.
void MonitorEngine::ShowSlotsPaused(bool paused, int busySlot) {
    const std::string why = paused && transfer_ ? std::string("paused: ") + TransferName(transfer_->Kind) + " of " +
                                                      msg::kDevicePrefix + std::to_string(busySlot + 1)
                                                : std::string();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == busySlot || !IsConnectedSlot(state_, slot)) continue;
        view_.ShowSlotPaused(slot, why);
    }
}

// --- sending ------------------------------------------------------------------------------------------

void MonitorEngine::Send(int function, int reg, int value) {
    const std::int64_t began = clock_.NowMs();
    const bool isRtu = link_.IsRtu();
    request_.fill(0);
    // Only a download item (or its unlock) goes to every controller: a single write queued meanwhile goes
    // to the selected device.
    requestBroadcast_ = state_.BroadcastRunning && !writeLoaded_ && function == kFunctionWrite;
    const int address = requestBroadcast_ ? 0 : state_.CurrentAddress;
    requestLength_ = BuildRequest(isRtu, address, function, reg, value, request_.data());
    requestFunction_ = function;
    requestAddress_ = state_.CurrentAddress;
    requestRegister_ = reg;
    requestValue_ = value;

    const MonitorRequestKind kind = requestBroadcast_                                 ? MonitorRequestKind::Broadcast
                                    : (state_.UnlockPending || state_.WritePending) ? MonitorRequestKind::Write
                                                                                    : MonitorRequestKind::Read;
    state_.TimeoutTicks = MonitorTimeoutTicks(isRtu, openSettings_.BaudRate, kind);
    state_.ExpectedLength = MonitorExpectedLength(isRtu, function, value);

    SendOptions options;
    options.TimeoutTicks = state_.TimeoutTicks;
    options.ExpectedLength = state_.ExpectedLength;
    options.AnswerExpected = !requestBroadcast_;
    // Several devices on one RTU line: give the previous answerer's line time to settle.
    if (state_.ConnectedCount > 1) options.RtuGapSince = began;
    state_.RtuPartialSeen = false;
    // Only the scheduler sends, and only on an open link, so the request always goes out.
    state_.WaitingForAnswer = link_.Send(request_.data(), requestLength_, options);
}

void MonitorEngine::Schedule() {
    const HandlerScope scope(handlerDepth_);
    if (!link_.IsOpen()) return;  // stopped (or the port was never opened): nothing may be sent
    if (state_.ConnectedCount == 0) {
        view_.ClearFrontPanel();
        link_.Close();
        return;
    }

    const int selected = state_.SelectedSlot;
    state_.CurrentAddress = IsSlotIndex(selected) ? SlotAt(state_, selected).Address : 0;
    requestSlot_ = selected;
    requestStep_ = state_.PollStep;

    LoadNextRequest();

    // A transfer aimed at another device than the selected one sends its items and unlocks there; a single
    // write goes to its own device.
    requestForTransfer_ = transfer_.has_value() && !writeLoaded_;
    const int target = requestForTransfer_ ? transfer_->Slot : WriteTarget();
    if (target != selected) {
        state_.CurrentAddress = IsSlotIndex(target) ? SlotAt(state_, target).Address : 0;
        requestSlot_ = target;
    }
    const ModelCode selectedModel = IsSlotIndex(selected) ? SlotAt(state_, selected).Model : kModelUnknown;
    if (state_.UnlockPending) {
        requestKind_ = MonitorRequest::Unlock;
        const ModelCode targetModel = IsSlotIndex(target) ? SlotAt(state_, target).Model : kModelUnknown;
        Send(kFunctionWrite, UnlockRegister(targetModel), app_.Config.UnlockCode);
    } else if (state_.WritePending) {
        requestKind_ = MonitorRequest::Write;
        Send(kFunctionWrite, state_.WriteRegister, state_.WriteValue);
        state_.Unlocked = false;
    } else if (state_.UploadRequested || state_.UploadRunning) {
        if (state_.UploadRequested) streamIndex_.Restart();
        state_.UploadRunning = true;
        state_.UploadRequested = false;
        requestKind_ = MonitorRequest::Upload;
        state_.WriteRegister = MemoryRegister(selectedModel);  // the stream reads the memory register
        Send(kFunctionRead, state_.WriteRegister, 1);
    } else if (state_.RampReadRequested || state_.RampReadRunning) {
        if (state_.RampReadRequested) streamIndex_.Restart();
        state_.RampReadRunning = true;
        state_.RampReadRequested = false;
        requestKind_ = MonitorRequest::RampRead;
        Send(kFunctionRead, kRampMemoryRegister, 1);
    } else {
        requestKind_ = MonitorRequest::Poll;
        if (!SendPollRead()) {
            Schedule();  // the cycle found no slot left to poll: close down
            return;
        }
    }

    if (!IsSlotIndex(requestSlot_)) return;
    DeviceSlot& charged = SlotAt(state_, requestSlot_);
    ++charged.ExecCount;
    view_.ShowExecCount(requestSlot_, charged.ExecCount);
}

// Sends the read of the current poll step; false when no slot is left to poll (ConnectedCount is 0).
bool MonitorEngine::SendPollRead() {
    for (int skips = 0; skips <= kMaxPollSkips; ++skips) {
        if (state_.ConnectedCount == 0) return false;
        const int slot = PollAddressedSlot(state_);
        if (IsSlotIndex(slot)) {
            const DeviceSlot& device = SlotAt(state_, slot);
            const std::optional<PollRead> read = PollRequest(state_.PollStep, device.Model, device.SecurityLevelBits);
            if (read && IsConnectedSlot(state_, slot)) {
                state_.CurrentAddress = device.Address;
                requestSlot_ = slot;
                requestStep_ = state_.PollStep;
                Send(read->Function, read->Register, read->Count);
                return true;
            }
        }
        // A step with no read for this slot (model not known, restricted model C, or the slot went off
        // meanwhile): move the cycle on.
        AdvanceCycle(state_, view_);
    }
    // Unreachable with a consistent cycle; identify the polled slot rather than fall silent.
    const int slot = IsConnectedSlot(state_, state_.PolledSlot) ? state_.PolledSlot : state_.SelectedSlot;
    if (!IsConnectedSlot(state_, slot)) return false;
    state_.PolledSlot = slot;
    state_.PollStep = kStepIdentify;
    state_.CurrentAddress = SlotAt(state_, slot).Address;
    requestSlot_ = slot;
    requestStep_ = kStepIdentify;
    Send(kFunctionIdentify, 0x0012, 3);
    return true;
}

// --- receiving ----------------------------------------------------------------------------------------

void MonitorEngine::OnLinkResult(const LinkResult& result) {
    const HandlerScope scope(handlerDepth_);
    state_.WaitingForAnswer = false;
    state_.RtuPartialSeen = false;
    if (state_.CloseRequested) {
        CloseNow();
        return;
    }
    if (link_.PortLost()) {
        // The adapter was unplugged: every slot goes off and the port is closed, so nothing polls a port
        // that is gone; nothing shown looks live any more, and what needs the line is off until a slot is
        // connected again, which opens the port anew.
        const std::string reason = link_.ErrorText();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!SlotAt(state_, slot).Connected) continue;
            SwitchSlotOff(slot, RequestEnd::Cancelled, msg::kEndPortLost);
            SlotConnectionChanged(slot);
        }
        link_.Close();
        view_.ClearFrontPanel();
        view_.ShowPortError(reason + msg::kPortLostAdvice);
        Notify(false, reason);
        return;
    }
    if (result.End == LinkEnd::EchoFault) {
        HandleEchoFault(result.Echo);
    } else if (result.End == LinkEnd::NoAnswer) {
        if (result.Count > 0) state_.TimeoutCount = 0;  // bytes came: the device is there
        HandleSilence();
    } else {
        HandleAnswer(result);
    }
}

void MonitorEngine::HandleSilence() {
    if (requestBroadcast_) {
        // No device answers a broadcast: the silence completes the request that was sent (unless the
        // download was cancelled meanwhile). An unlock write opens the item's own write, which follows;
        // only that write completes the item.
        state_.ErrorState = kMonitorGood;
        if (state_.BroadcastRunning && requestKind_ == MonitorRequest::Unlock) {
            state_.UnlockPending = false;
            state_.Unlocked = true;
            unlockedSlot_ = requestSlot_;
        } else if (state_.BroadcastRunning && requestKind_ == MonitorRequest::Write) {
            ItemWritten();
        }
        Notify(true, {});
        Schedule();
        return;
    }
    state_.ErrorState = kMonitorTimeout;
    Report(MonitorAnswer{});
    Notify(false, msg::kReceiveTimeout);
    Schedule();
}

// The adapter's echo went wrong: no answer was taken. A missing echo means that nothing came back at all,
// which counts as a time-out towards switching the slot off.
void MonitorEngine::HandleEchoFault(EchoFault fault) {
    echoFault_ = fault;
    state_.ErrorState = kMonitorEchoFault;
    Report(MonitorAnswer{});
    Notify(false, EchoFaultText(fault));
    Schedule();
}

void MonitorEngine::HandleAnswer(const LinkResult& result) {
    state_.ErrorState = kMonitorGood;
    const bool identifying = requestKind_ == MonitorRequest::Poll && requestFunction_ == kFunctionIdentify;
    const MonitorAnswer answer = CheckMonitorAnswer(link_.IsRtu(), requestAddress_, identifying, request_.data(),
                                                    requestLength_, result.Bytes.data(), result.Count);
    answerAfterTimeout_ = result.Late;
    const bool misfit = NotThisRequestsAnswer(answer);
    if (misfit) link_.RejectAnswer();  // the request still holds the line: its answer may come yet
    // Bytes came, but a late answer to an earlier request does not show that the device answers this one.
    if (!answer.OtherRequest) state_.TimeoutCount = 0;
    if (CountMisfit(misfit)) {
        Notify(false, msg::kAnswersDoNotFit);
        Schedule();
        return;
    }

    const bool formatError = answer.Verdict == MonitorVerdict::FormatError;
    if (answer.Verdict == MonitorVerdict::WrongAddress || (formatError && state_.ConnectedCount == 0)) {
        // Not an answer to this request: nothing is charged, and the request is sent anew.
        view_.ShowErrorLine(msg::kAddressNotCorrect, errorLineColour_);
        Notify(false, msg::kAddressNotCorrect);
        Schedule();
        return;
    }

    MonitorAnswer outcome = answer;  // what is reported: a refused write becomes a write error
    switch (answer.Verdict) {
        case MonitorVerdict::Good:
        case MonitorVerdict::EchoMismatch:
            if (answer.IsWriteAnswer) {
                HandleWriteAnswer(outcome, result);
            } else {
                HandleReadAnswer(answer);
            }
            break;
        case MonitorVerdict::ModelA:
            if (requestKind_ == MonitorRequest::Poll) HandlePollAnswer(answer);
            break;
        default:
            state_.ErrorState = answer.ErrorState;
            break;
    }
    Report(outcome);
    if (CountLateAnswer()) {
        Notify(false, msg::kAnswersAfterTimeout);
    } else {
        Notify(state_.ErrorState == kMonitorGood, OutcomeText(outcome));
    }
    Schedule();
}

// A good answer that came only for a request sent again after its time-out may be the late answer to the
// first sending. One now and then is a missed answer; four in a row mean that the controller answers
// only after the time-out, and the slot goes off with that reason (true) rather than polling on with
// answers two time-outs old.
bool MonitorEngine::CountLateAnswer() {
    if (state_.ErrorState != kMonitorGood || !IsConnectedSlot(state_, requestSlot_)) return false;
    DeviceSlot& device = SlotAt(state_, requestSlot_);
    device.LateAnswers = answerAfterTimeout_ ? device.LateAnswers + 1 : 0;
    if (device.LateAnswers <= kMaxConsecutiveFailures) return false;
    device.LateAnswers = 0;
    SwitchSlotOff(requestSlot_, RequestEnd::NoAnswer, msg::kAnswersAfterTimeout);
    SlotConnectionChanged(requestSlot_);
    view_.ShowSlotDropped(requestSlot_, MonitorView::DropReason::LateAnswers);
    AdvanceCycle(state_, view_);
    return true;
}

// Bytes that are none of the request's answer (another address, a stray byte, a wrong length or check
// field) one now and then are noise; four in a row mean that the slave at this address does not answer
// these requests, or that another master shares the line: the slot goes off with that reason (true) rather
// than asking for ever.
bool MonitorEngine::CountMisfit(bool misfit) {
    if (!IsConnectedSlot(state_, requestSlot_)) return false;
    DeviceSlot& device = SlotAt(state_, requestSlot_);
    device.Misfits = misfit ? device.Misfits + 1 : 0;
    if (device.Misfits <= kMaxConsecutiveFailures) return false;
    device.Misfits = 0;
    state_.ErrorState = kMonitorFormatError;
    SwitchSlotOff(requestSlot_, RequestEnd::NoAnswer, msg::kAnswersDoNotFit);
    SlotConnectionChanged(requestSlot_);
    view_.ShowSlotDropped(requestSlot_, MonitorView::DropReason::AnswersDoNotFit);
    AdvanceCycle(state_, view_);
    return true;
}

// Answers are taken by what was sent, never by what is current: an operator action while the request was
// on the wire may have cancelled a stream, moved the selection or re-pointed the slot. Such a stale
// answer still ends its transaction as checked (a good one counts as good for the slot it was sent to),
// but nothing of it is decoded or stored.
bool MonitorEngine::RequestSlotUnchanged() const {
    return IsConnectedSlot(state_, requestSlot_) && SlotAt(state_, requestSlot_).Address == requestAddress_;
}

bool MonitorEngine::ForSelectedDevice() const {
    return requestSlot_ == state_.SelectedSlot && RequestSlotUnchanged();
}

bool MonitorEngine::ForRequestTarget() const {
    const int target = requestForTransfer_ && transfer_ ? transfer_->Slot : WriteTarget();
    return requestSlot_ == target && RequestSlotUnchanged();
}

void MonitorEngine::HandleReadAnswer(const MonitorAnswer& answer) {
    switch (requestKind_) {
        case MonitorRequest::Upload:
        case MonitorRequest::RampRead: HandleStreamAnswer(answer); break;
        case MonitorRequest::Poll: HandlePollAnswer(answer); break;
        default: break;  // a read answer to a write has nothing to give
    }
}

void MonitorEngine::HandleStreamAnswer(const MonitorAnswer& answer) {
    const bool upload = requestKind_ == MonitorRequest::Upload;
    // Cancelled while the read was on the wire (selection change, switch-off, fourth exception): the byte
    // belongs to no image any more.
    if (!(upload ? state_.UploadRunning : state_.RampReadRunning) || !ForSelectedDevice()) return;
    // A stream answer carries one (index, byte) pair in its first register.
    if (answer.WordCount < 1) {
        state_.ErrorState = kMonitorFormatError;
        return;
    }
    const int offset = (answer.Words[0] >> 8) & 0xFF;
    const int content = answer.Words[0] & 0xFF;
    if (!streamIndex_.Take(offset)) {
        state_.ErrorState = kMonitorFormatError;
        return;
    }
    StreamAnswer(!upload, offset, content);
}

void MonitorEngine::HandlePollAnswer(const MonitorAnswer& answer) {
    const int step = requestStep_;
    // The cycle was started afresh meanwhile (the only slot went off and another came on): its new first
    // request goes out next, and this answer concerns none of it.
    if (state_.PollStep != step || (step < kStepParameterFirst && state_.PolledSlot != requestSlot_)) return;
    if (requestSlot_ != PollAddressedSlot(state_) || !RequestSlotUnchanged()) {
        // The slot went off or names another address, or the block's device is no longer selected.
        if (step >= kStepParameterFirst) {
            LeaveSelectedBlock(state_, view_);
        } else {
            AdvanceCycle(state_, view_);
        }
        return;
    }
    if (answer.Verdict == MonitorVerdict::ModelA) {
        ApplyIdentifiedModel(state_, view_, kModelA);
        AdvanceCycle(state_, view_);
        return;
    }

    state_.AnswerWordCount = std::min(answer.WordCount, kMonitorAnswerWords);
    state_.AnswerWords.fill(0);
    std::copy_n(answer.Words.begin(), state_.AnswerWordCount, state_.AnswerWords.begin());
    if (step == kStepIdentify) {
        DecodeIdentification(state_, view_);
    } else if (step == kStepFeatures) {
        DecodeFeatures(state_, view_);
    } else if (step < kStepParameterFirst) {
        DecodeStatus(state_, view_);
        if (state_.LockWanted) {
            // The level check locks the device: a write of the engine's own, behind any the editors queued.
            QueueWrite(state_.SelectedSlot, RequestOwner::LevelCheck, WriteRequest{kLevelKeyRegister, *state_.LockWanted, false, true},
                       nullptr);
            state_.LockWanted.reset();
        }
    } else if (step < kStepCalibration) {
        ParameterBlockAnswer block;
        block.Step = step;
        block.Register = requestRegister_;
        block.WordCount = std::min(state_.AnswerWordCount, static_cast<int>(block.Words.size()));
        std::copy_n(state_.AnswerWords.begin(), block.WordCount, block.Words.begin());
        block.ServiceMode = state_.ServiceMode;
        if (IsSlotIndex(state_.SelectedSlot) &&
            hooks_->DecodeParameterBlock(block, SlotAt(state_, state_.SelectedSlot))) {
            RevealParameterPanel(state_, view_);
        }
    } else {
        DecodeCalibration(state_, view_);
    }
    AdvanceCycle(state_, view_);
}

void MonitorEngine::HandleWriteAnswer(MonitorAnswer& answer, const LinkResult& result) {
    const bool forSelected = ForSelectedDevice();
    const bool selectedModelC = forSelected && SlotAt(state_, state_.SelectedSlot).Model == kModelC;
    if (selectedModelC && state_.LevelKeyWrite && requestKind_ == MonitorRequest::Write) {
        // The device changes its security level: identify it again and read what it now shows.
        if (answer.Function == kWriteRefusal) {
            const int code = answer.ExceptionCode >= 0 ? answer.ExceptionCode : ExceptionCodeOf(result, link_.IsRtu());
            EndWrite(RequestEnd::Refused, RefusalReason(code));
        } else {
            EndWrite(RequestEnd::Done, {});
        }
        state_.RestartSelected = true;
        AdvanceCycle(state_, view_);
        state_.WantParameterRead = true;
        return;
    }
    if (answer.Function == kWriteRefusal) {
        // The controller refused the write and says why: a write error with its reason, repeated like
        // any exception, not a failed comparison.
        answer.Verdict = MonitorVerdict::WriteException;
        answer.ErrorState = kMonitorExceptionAnswer;
        if (answer.ExceptionCode < 0) answer.ExceptionCode = ExceptionCodeOf(result, link_.IsRtu());
        state_.ErrorState = kMonitorExceptionAnswer;
        return;
    }
    if (answer.Verdict == MonitorVerdict::EchoMismatch) {
        state_.ErrorState = kMonitorEchoMismatch;
        if (!ForRequestTarget()) return;  // the selection moved on: its pending writes are another device's
        // The device holds something else than was written: a single write is not repeated; a transfer's
        // item is written again, but not without bound, and the transfer never goes on as if it had been.
        if (transfer_ && transfer_->ItemLoaded) {
            transfer_->ItemLoaded = false;
            if (++transfer_->Mismatches > kMaxConsecutiveFailures) {
                EndTransfer(RequestEnd::Refused, msg::kEndWriteCompareFail);
            }
        } else if (writeLoaded_) {
            EndWrite(RequestEnd::Refused, msg::kEndWriteCompareFail);
        }
        state_.WritePending = false;
        state_.UnlockPending = false;
        state_.WantParameterRead = true;
        return;
    }
    if (!ForRequestTarget()) return;
    if (requestKind_ == MonitorRequest::Unlock) {
        if (!state_.UnlockPending) return;
        state_.UnlockPending = false;
        state_.Unlocked = true;
        unlockedSlot_ = requestSlot_;
        if (writeLoaded_ && writes_.front().Write.Register == kUnlockOnly) EndWrite(RequestEnd::Done, {});
    } else if (requestKind_ == MonitorRequest::Write && state_.WritePending) {
        if (transfer_ && transfer_->ItemLoaded) {
            ItemWritten();
        } else {
            state_.WantParameterRead = true;
            // A change queued while this write was on the wire replaced it; that one still goes out.
            WriteEchoed();
        }
    }
}

// --- reporting ----------------------------------------------------------------------------------------

std::string MonitorEngine::OutcomeText(const MonitorAnswer& answer) const {
    switch (state_.ErrorState) {
        case kMonitorGood: return {};
        case kMonitorFormatError: return msg::kReceiveFormatError;
        case kMonitorChecksumError: return msg::kChecksumError;
        case kMonitorTimeout: return msg::kReceiveTimeout;
        case kMonitorEchoMismatch: return msg::kWriteCompareFail;
        case kMonitorEchoFault: return EchoFaultText(echoFault_);
        default: return MonitorOutcomeText(answer);
    }
}

// The outcome is charged to the slot the request went to (the one that took its exec count).
void MonitorEngine::Report(const MonitorAnswer& answer) {
    const int slot = requestSlot_;
    const bool valid = IsSlotIndex(slot);
    const bool connected = IsConnectedSlot(state_, slot);
    if (state_.ErrorState == kMonitorGood) {
        state_.TimeoutCount = 0;
        state_.ReadErrorCount = 0;
        state_.WriteErrorCount = 0;
        if (connected) view_.SetRunLamp(slot, colour::kLime);
        return;
    }

    streamIndex_.Restart();  // a stream's device may have moved its index on unseen
    if (valid) ++SlotAt(state_, slot).ErrorCount;
    for (int i = 0; i < kSlotCount; ++i) view_.ShowErrorCount(i, SlotAt(state_, i).ErrorCount);
    if (connected) {
        errorLineColour_ = colour::kRed;
        view_.SetRunLamp(slot, colour::kRed);
    }
    view_.ShowErrorLine(OutcomeText(answer), errorLineColour_);

    if (state_.ErrorState == kMonitorExceptionAnswer) {
        if (answer.Verdict == MonitorVerdict::ReadException) ++state_.ReadErrorCount;
        if (answer.Verdict == MonitorVerdict::WriteException) ++state_.WriteErrorCount;
    } else if (state_.ErrorState == kMonitorTimeout ||
               (state_.ErrorState == kMonitorEchoFault && echoFault_ == EchoFault::Missing)) {
        ++state_.TimeoutCount;
    }

    if (state_.ReadErrorCount > kMaxConsecutiveFailures || state_.WriteErrorCount > kMaxConsecutiveFailures) {
        // The device keeps refusing: give up what is pending, with its reason, and move on. A transfer ends
        // here too, so that it never repeats one item without bound.
        // Only the request that was refused ends: the loaded single write, or else the transfer.
        const std::string reason = RefusalReason(answer.ExceptionCode);
        if (writeLoaded_) {
            EndWrite(RequestEnd::Refused, reason);
        } else if (transfer_ && requestKind_ != MonitorRequest::Poll) {
            EndTransfer(RequestEnd::Refused, reason);
        }
        state_.UnlockPending = false;
        state_.WritePending = false;
        if (slot == state_.SelectedSlot) state_.WantParameterRead = true;
        state_.ReadErrorCount = 0;
        state_.WriteErrorCount = 0;
        AdvanceCycle(state_, view_);
    }
    if (state_.TimeoutCount > kMaxConsecutiveFailures) {
        state_.TimeoutCount = 0;
        if (connected) {
            SwitchSlotOff(slot, RequestEnd::NoAnswer, msg::kEndNoAnswer);
            SlotConnectionChanged(slot);
            view_.ShowSlotDropped(slot, MonitorView::DropReason::NoAnswer);
        }
        AdvanceCycle(state_, view_);
    }
}

void MonitorEngine::Notify(bool good, std::string text) {
    if (!observer_) return;
    TransactionReport outcome;
    outcome.Slot = requestSlot_;
    outcome.Kind = requestKind_;
    outcome.Step = requestStep_;
    outcome.ErrorState = state_.ErrorState;
    outcome.Good = good;
    outcome.Text = std::move(text);
    observer_(outcome);
}

}  // namespace tx
