/*
 * Turns set values for watched controllers into SV writes sent through the monitor engine, one at
 * a time and in the order they arrive. Request queues a value, or replaces the text of one still
 * waiting for the same address. StartNext takes the next request and refuses it at once when its
 * address has no connected slot of known model, or when the slot is a locked model C; otherwise it
 * selects the slot. Transaction runs after each engine transaction: it records in blockSlot_ when
 * the selected slot's parameter block has been read, and then Write applies the entry rule and
 * queues the write. RequestEnded reports how the write ended, and Finish clears the current
 * request before handing its outcome to the sink.
 */
#include "cli/sv_write_bridge.h"

#include <utility>

#include "device/parameter_controls.h"
#include "monitor/poll_cycle.h"
#include "parameters/write_rules.h"
#include "publish/set_value.h"

namespace tx::cli {

namespace {
constexpr char kNotAnswering[] = "the controller does not answer";
constexpr char kReplaced[] = "replaced by a newer set value before it was written";
constexpr char kLocked[] = "the controller is locked (security level All Lock): it takes no set value";
// The level bits that Locked compares with a model C's SecurityLevelBits.
constexpr int kAllLockBits = 1;

// "All Lock" holds while a level key is enabled; without one the controller is open. Its parameter block is
// never read, so this is told before the controller is selected.
bool Locked(const DeviceSlot& device) {
    return device.Model == kModelC && device.SecurityLevelBits == kAllLockBits && device.KeyEnableBits != 0;
}
}  // namespace

SvWriteBridge::~SvWriteBridge() {
    // Only a write already handed to the engine is cancelled here. A request still Selecting has
    // queued nothing with the engine, and neither it nor the waiting ones reach the sink.
    if (current_ && current_->Step == Phase::Writing) engine_.CancelRequests(RequestOwner::Panel, "the publisher ends");
}

int SvWriteBridge::SlotOf(int address) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // An address counts only where its slot is connected. The first such slot wins, and
        // kNoSlot means the address matches no connected slot.
        if (view_.Address(slot) == address && IsConnectedSlot(engine_.State(), slot)) return slot;
    }
    return kNoSlot;
}

void SvWriteBridge::Request(int address, std::string text) {
    // Only the newest set value of a controller counts: one still waiting for its turn gives way.
    for (Pending& waiting : waiting_) {
        if (waiting.Address != address) continue;
        // The older text goes to the sink as refused with kReplaced. The entry keeps its place in
        // the queue, so the newer value is written in the older one's turn. A request already
        // current is not touched, and a new value for it waits behind it.
        std::string older = std::exchange(waiting.Text, std::move(text));
        if (sink_) sink_(address, older, false, kReplaced);
        return;
    }
    waiting_.push_back(Pending{address, std::move(text)});
    // A request starts here only when nothing is current. Otherwise it starts from Transaction
    // once the current one has finished.
    if (!current_) StartNext();
}

void SvWriteBridge::StartNext() {
    // Loops so that requests refused at once (no slot, unknown model, locked) are each told and
    // the next is tried in the same call. The loop stops as soon as a request stays current,
    // either waiting for its block or Writing.
    while (!current_ && !waiting_.empty()) {
        current_ = std::move(waiting_.front());
        waiting_.pop_front();
        const int slot = SlotOf(current_->Address);
        if (slot == kNoSlot || !IsKnownModel(SlotAt(engine_.State(), slot).Model)) {
            Finish(false, kNotAnswering);
            continue;
        }
        if (Locked(SlotAt(engine_.State(), slot))) {
            Finish(false, kLocked);
            continue;
        }
        if (engine_.State().SelectedSlot != slot) engine_.SelectSlot(slot);
        // If the slot was already selected and its block has been read since, the write goes out
        // now. Otherwise Transaction waits for the block to end, and the second check holds only
        // if the selection took effect.
        if (blockSlot_ == slot && engine_.State().SelectedSlot == slot) Write();
    }
}

void SvWriteBridge::Transaction(const TransactionReport& report) {
    const MonitorState& state = engine_.State();
    // A block read counts only for the slot that is still selected; once the selection moves, the
    // block must be read again.
    if (blockSlot_ != state.SelectedSlot) blockSlot_ = kNoSlot;
    // The block has ended when a good poll of the selected slot finishes its last parameter step.
    // For a restricted model C, its decide step counts instead.
    const bool blockEnd = report.Kind == MonitorRequest::Poll && report.Good && report.Slot == state.SelectedSlot &&
                          (report.Step == kStepParameterLast ||
                           (report.Step == kStepDecide && IsSlotIndex(report.Slot) &&
                            IsRestrictedModelC(SlotAt(state, report.Slot))));
    if (blockEnd) blockSlot_ = report.Slot;
    if (!current_) {
        StartNext();
        return;
    }
    // While Writing, the request is ended by RequestEnded, so transactions matter only while
    // Selecting.
    if (current_->Step != Phase::Selecting) return;
    const int slot = SlotOf(current_->Address);
    if (slot == kNoSlot) return Finish(false, kNotAnswering);
    if (state.SelectedSlot != slot) engine_.SelectSlot(slot);  // the selection moved on (a slot went off)
    if (blockSlot_ == slot) return Write();
    // Waited counts transactions since selection without the block. With kMaxTransactionsToBlock
    // at 200, the 201st such transaction gives up.
    if (++current_->Waited > kMaxTransactionsToBlock) Finish(false, "no parameter block from the controller");
}

void SvWriteBridge::Write() {
    // Write is reached only with the request's slot selected and its block read, so the selected
    // slot is the request's slot.
    const int slot = engine_.State().SelectedSlot;
    const DeviceSlot& device = SlotAt(engine_.State(), slot);
    // Checked again because Write is also reached from Transaction, after later polls may have
    // updated the slot's security state.
    if (Locked(device)) return Finish(false, kLocked);
    // A value with more decimals than the controller shows would be written rounded, without a word.
    const int places = device.DecimalPoint == kTenthsRounded ? 0 : device.DecimalPoint;
    const std::string tooPrecise = publish::DecimalsRefusal(publish::CheckSetValue(current_->Text).Decimals, places);
    if (!tooPrecise.empty()) return Finish(false, tooPrecise);
    // The entry rule sees the model, the COM write switch and the input type held in the editor's
    // buffer.
    const WriteContext context{device.Model, device.ComWriteEnabled, editor_.Buffer().InputType};
    const WriteDecision decision = EntryRule(context, Control::SV, current_->Text);
    if (!decision.EntryNote.empty()) return Finish(false, decision.EntryNote);
    // Without a register there is nothing to write; the rule's error text, or "not written", is
    // the reason given.
    if (!decision.Register) return Finish(false, decision.ErrorText.empty() ? "not written" : decision.ErrorText);
    // RequestEnded accepts endings only in the Writing phase, so the phase is set before the write
    // is queued.
    current_->Step = Phase::Writing;
    const WriteRequest write{*decision.Register, decision.Value, decision.Unlock, false};
    // Passing this makes the bridge the listener that receives the write's ending. A write the
    // engine will not queue is reported as no answer.
    if (!engine_.QueueWrite(RequestOwner::Panel, write, this)) Finish(false, kNotAnswering);
}

void SvWriteBridge::RequestEnded(RequestOwner owner, const RequestEnding& ending) {
    if (owner != RequestOwner::Panel || !current_ || current_->Step != Phase::Writing) return;
    // An ending for kUnlockOnly is not the set value's own, so it is ignored and the request stays
    // Writing.
    if (ending.Register == kUnlockOnly) return;
    if (ending.End == RequestEnd::Done) return Finish(true, "");
    Finish(false, ending.Reason.empty() ? "not written" : ending.Reason);
}

void SvWriteBridge::Finish(bool ok, const std::string& reason) {
    // The request is moved out and current_ is cleared before the sink runs. A sink that calls
    // Request therefore starts the next request at once.
    const Pending done = std::move(*current_);
    current_.reset();
    if (sink_) sink_(done.Address, done.Text, ok, reason);
}

}  // namespace tx::cli
