#include "cli/sv_write_bridge.h"

#include <utility>

#include "core/conversions.h"
#include "core/message_texts.h"
#include "device/parameter_controls.h"
#include "device/register_map.h"
#include "device/security_level.h"
#include "parameters/write_rules.h"
#include "publish/set_value.h"

namespace tx::cli {

namespace {
constexpr char kNotAnswering[] = "the controller does not answer";
constexpr char kReplaced[] = "replaced by a newer set value before it was written";
constexpr char kLocked[] = "the controller is locked (security level All Lock): it takes no set value";
constexpr int kAllLockItem = 3;

// "All Lock" (as the level is named everywhere) holds while a level key is enabled; without one the
// controller is open.
bool Locked(const ControllerReading& device) {
    return device.Model == kModelC && SecurityLevelItem(device.SecurityLevelBits) == kAllLockItem &&
           device.KeyEnableBits != 0;
}
}  // namespace

SvWriteBridge::~SvWriteBridge() {
    if (writing_) engine_.CancelRequests(RequestOwner::Panel, "the publisher ends");
}

int SvWriteBridge::SlotOf(int address) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (view_.Address(slot) == address && IsConnectedSlot(engine_.Devices(), slot)) return slot;
    }
    return kNoSlot;
}

void SvWriteBridge::Request(int address, std::string text) {
    // Only the newest set value of a controller counts: one still waiting for its turn gives way.
    for (Pending& waiting : waiting_) {
        if (waiting.Address != address) continue;
        std::string older = std::exchange(waiting.Text, std::move(text));
        if (sink_) sink_(address, older, false, kReplaced);
        return;
    }
    waiting_.push_back(Pending{address, std::move(text)});
    if (!current_) StartNext();
}

void SvWriteBridge::StartNext() {
    while (!current_ && !waiting_.empty()) {
        current_ = std::move(waiting_.front());
        waiting_.pop_front();
        const int slot = SlotOf(current_->Address);
        if (slot == kNoSlot || !IsKnownModel(engine_.Reading(slot).Model)) {
            Finish(false, kNotAnswering);
            continue;
        }
        Write(slot);
    }
}

void SvWriteBridge::Transaction(const TransactionReport&) {
    if (!current_) StartNext();
}

void SvWriteBridge::Write(int slot) {
    const ControllerReading& device = engine_.Reading(slot);
    if (Locked(device)) return Finish(false, kLocked);
    // The value in the units the state is published in: at the controller's decimals (whole units over
    // tenths for a controller that shows its tenths rounded). More decimals would be written rounded.
    const bool rounded = device.DecimalPoint == kTenthsRounded;
    const int places = rounded ? 0 : device.DecimalPoint;
    const std::string tooPrecise = publish::DecimalsRefusal(publish::CheckSetValue(current_->Text).Decimals, places);
    if (!tooPrecise.empty()) return Finish(false, tooPrecise);
    const int parsed = ParseScaled(current_->Text.c_str(), places);
    const long long value = rounded ? 10LL * parsed : parsed;
    if (parsed == ParseError) return Finish(false, kEntryNotANumber);
    // A value the register cannot hold would arrive as another number.
    if (value < -32768 || value > 32767) return Finish(false, kEntryOutOfRange);
    if (device.ComWriteEnabled == 0) return Finish(false, msg::kWrongModelFunction);
    const std::optional<int> reg = WriteRegisterOf(Control::SV, device.Model);
    if (!reg) return Finish(false, msg::kWrongModelFunction);
    writing_ = true;
    const WriteRequest write{*reg, static_cast<int>(value) & 0xFFFF, false, false};
    if (!engine_.QueueWrite(slot, RequestOwner::Panel, write, this)) {
        writing_ = false;
        Finish(false, kNotAnswering);
    }
}

void SvWriteBridge::RequestEnded(RequestOwner owner, const RequestEnding& ending) {
    if (owner != RequestOwner::Panel || !current_ || !writing_) return;
    writing_ = false;
    if (ending.End == RequestEnd::Done) return Finish(true, "");
    Finish(false, ending.Reason.empty() ? "not written" : ending.Reason);
}

void SvWriteBridge::Finish(bool ok, const std::string& reason) {
    const Pending done = std::move(*current_);
    current_.reset();
    if (sink_) sink_(done.Address, done.Text, ok, reason);
}

}  // namespace tx::cli
