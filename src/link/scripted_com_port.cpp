/*
 * An in-memory ComPort that a test drives by hand. SendBlock records each block and queues the
 * responder's answer, which only Step delivers. Timer triggers are just an armed flag and tick
 * count in a map, fired by FireTimer or Step. Every event reaches the installed handler through
 * Raise. Close drops triggers, input and pending answers; Unplug keeps the triggers.
 */
#include "link/scripted_com_port.h"

namespace tx {

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

void ScriptedComPort::SetLineSettings(const LineSettings& settings) {
    const int parity = settings_.ParityCode;
    settings_ = settings;
    // Example: stored parity 2, new settings with parity 3, so the port keeps 2.
    if (settings.ParityCode == 3) settings_.ParityCode = parity;  // 3 leaves the parity as it is
}

bool ScriptedComPort::Open() {
    if (!openFailure_.empty()) {
        errorText_ = openFailure_;
        return false;
    }
    errorText_.clear();
    open_ = true;
    ++openCount_;
    return true;
}

void ScriptedComPort::Close() {
    open_ = false;
    triggers_.clear();  // handles die with the open port
    input_.clear();
    pendingAnswers_.clear();
}

void ScriptedComPort::Unplug(std::string errorText) {
    open_ = false;
    errorText_ = std::move(errorText);
    input_.clear();
    pendingAnswers_.clear();
}

// Handles count on from 1 across Close. A handle from before Close is no longer in the map, so
// SetTimerTrigger ignores it.
int ScriptedComPort::AddTimerTrigger() {
    const int handle = nextHandle_++;
    triggers_[handle] = Trigger{};
    return handle;
}

void ScriptedComPort::SetTimerTrigger(int handle, int ticks, bool activate) {
    auto it = triggers_.find(handle);
    if (it == triggers_.end()) return;
    // Disarming resets Ticks to 0, which is why ArmedTicks reads 0 for a stopped trigger.
    it->second = activate ? Trigger{true, ticks} : Trigger{};
}

void ScriptedComPort::SendBlock(const std::uint8_t* bytes, int length) {
    // A negative length records an empty block, and the responder still sees it.
    Bytes block(bytes, bytes + (length > 0 ? length : 0));
    sent_.push_back(block);
    if (responder_) {
        Bytes answer = responder_(block);
        if (!answer.empty()) pendingAnswers_.push_back(std::move(answer));
    }
}

std::uint8_t ScriptedComPort::ReadChar() {
    // An empty input reads as 0, the same as a real zero byte; callers must check BytesWaiting
    // first.
    if (input_.empty()) return 0;
    const std::uint8_t byte = input_.front();
    input_.pop_front();
    return byte;
}

void ScriptedComPort::DiscardInput() {
    ++discardCount_;
    discardedBytes_ += static_cast<int>(input_.size());
    input_.clear();
}

bool ScriptedComPort::IsArmed(int handle) const {
    auto it = triggers_.find(handle);
    return it != triggers_.end() && it->second.Armed;
}

int ScriptedComPort::ArmedTicks(int handle) const { return IsArmed(handle) ? triggers_.at(handle).Ticks : 0; }

// The map is ordered, so with several armed triggers the lowest handle wins. 0 cannot clash with a
// handle, since handles start at 1.
int ScriptedComPort::ArmedHandle() const {
    for (const auto& [handle, trigger] : triggers_) {
        if (trigger.Armed) return handle;
    }
    return 0;
}

void ScriptedComPort::QueueInput(const Bytes& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

void ScriptedComPort::Deliver(const Bytes& bytes) {
    QueueInput(bytes);
    Raise(TriggerKind::DataAvailable, 0, BytesWaiting());
}

bool ScriptedComPort::FireTimer(int handle) {
    if (!IsArmed(handle)) return false;
    // The trigger is disarmed before Raise, so a handler that re-arms it during the callback keeps
    // that arming.
    triggers_[handle] = Trigger{};
    Raise(TriggerKind::TimerExpired, handle, 0);
    return true;
}

void ScriptedComPort::RaiseEvent(TriggerKind kind, int handle, int data) { Raise(kind, handle, data); }

void ScriptedComPort::Raise(TriggerKind kind, int handle, int data) {
    if (handler_) handler_(kind, handle, data);
}

bool ScriptedComPort::Step() {
    // Answers come before timers: with an answer queued and a trigger armed, the first Step
    // delivers the answer.
    if (!pendingAnswers_.empty()) {
        Bytes answer = std::move(pendingAnswers_.front());
        pendingAnswers_.pop_front();
        Deliver(answer);
        return true;
    }
    return FireArmedTimer();
}

int ScriptedComPort::RunUntilIdle(int maxSteps) {
    int steps = 0;
    while (steps < maxSteps && Step()) ++steps;
    return steps;
}

}  // namespace tx
