#include "link/qt/tick_triggers.h"

#include <QTimer>

#include "link/com_port.h"

namespace tx {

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
    QObject::connect(timer, &QTimer::timeout, owner_, [this, handle] { expired_(handle); });
    timers_[handle] = timer;
    return handle;
}

void TickTriggers::Set(int handle, int ticks, bool activate) {
    auto it = timers_.find(handle);
    if (it == timers_.end()) return;
    if (activate) {
        it->second->start(DelayMs(ticks));
    } else {
        it->second->stop();
    }
}

void TickTriggers::Clear() {
    for (auto& [handle, timer] : timers_) {
        timer->stop();
        timer->deleteLater();  // it may be the very timer whose event is running now
    }
    timers_.clear();
}

}  // namespace tx
