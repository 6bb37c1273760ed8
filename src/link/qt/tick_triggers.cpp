#include "link/qt/tick_triggers.h"

#include <QTimer>

#include <chrono>

#include "link/com_port.h"

namespace tx {

namespace {

// Milliseconds on the monotonic clock that QTimer uses too.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TickTriggers::TickTriggers(QObject* owner, std::function<void(int handle)> expired)
    : owner_(owner), expired_(std::move(expired)) {}

int TickTriggers::DelayMs(int ticks) {
    // The port component counted whole 55 ms steps of the system clock, so its N-tick trigger fired somewhere
    // after N x 55 and at most (N + 1) x 55 ms. A precise timer aimed at the middle of that window keeps the
    // same behaviour while leaving room for the event loop's lateness.
    const int n = ticks > 0 ? ticks : 0;
    return n * kTickMs + (kTickMs + 1) / 2;
}

int TickTriggers::Add() {
    const int handle = nextHandle_++;
    auto* timer = new QTimer(owner_);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner_, [this, handle] { OnTimeout(handle); });
    timers_[handle].Timer = timer;
    return handle;
}

void TickTriggers::Set(int handle, int ticks, bool activate) {
    auto it = timers_.find(handle);
    if (it == timers_.end()) return;
    Trigger& trigger = it->second;
    trigger.Armed = activate;
    if (!activate) return;  // a running timer that goes off disarmed is ignored
    const int delay = DelayMs(ticks);
    trigger.DeadlineMs = NowMs() + delay;
    if (!trigger.Timer->isActive() || trigger.FiresAtMs > trigger.DeadlineMs) {
        trigger.Timer->start(delay);
        trigger.FiresAtMs = trigger.DeadlineMs;
    }
}

void TickTriggers::OnTimeout(int handle) {
    auto it = timers_.find(handle);
    if (it == timers_.end() || !it->second.Armed) return;
    Trigger& trigger = it->second;
    const std::int64_t rest = trigger.DeadlineMs - NowMs();
    if (rest > 0) {  // re-armed since this timer was started
        trigger.Timer->start(static_cast<int>(rest));
        trigger.FiresAtMs = trigger.DeadlineMs;
        return;
    }
    trigger.Armed = false;
    expired_(handle);
}

void TickTriggers::Clear() {
    for (auto& [handle, trigger] : timers_) {
        trigger.Timer->stop();
        trigger.Timer->deleteLater();  // it may be the very timer whose event is running now
    }
    timers_.clear();
}

}  // namespace tx
