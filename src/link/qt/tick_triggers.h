#pragma once
// The one-shot timer triggers of a port, counted in 55 ms ticks, on the Qt event loop: a trigger armed for
// N ticks fires more than N x 55 ms and at most (N + 1) x 55 ms after it was armed.
//
// A link re-arms its trigger for every request and stops it at every answer. Starting and stopping a
// QTimer each time (registering it with the event dispatcher) was the largest cost of a transaction in
// user space, so a trigger keeps its own deadline: stopping only disarms it, and re-arming restarts the
// QTimer only when the new deadline comes before the running timer's. A timer that goes off before the
// deadline is started again for the rest; one that goes off disarmed is ignored.
#include <cstdint>
#include <functional>
#include <map>

class QObject;
class QTimer;

namespace tx {

class TickTriggers {
public:
    // owner: parent of the timers; expired: called from the event loop with the handle of a trigger that fired.
    TickTriggers(QObject* owner, std::function<void(int handle)> expired);

    int Add();  // a new stopped trigger; handles are never reused
    void Set(int handle, int ticks, bool activate);
    void Clear();  // stops and removes every trigger

    // Milliseconds after arming at which a trigger of the given ticks fires.
    static int DelayMs(int ticks);

private:
    struct Trigger {
        QTimer* Timer = nullptr;
        bool Armed = false;
        std::int64_t DeadlineMs = 0;  // on the monotonic clock, while armed
        std::int64_t FiresAtMs = 0;   // when the running QTimer goes off
    };

    void OnTimeout(int handle);

    QObject* owner_;
    std::function<void(int handle)> expired_;
    std::map<int, Trigger> timers_;
    int nextHandle_ = 1;
};

}  // namespace tx
