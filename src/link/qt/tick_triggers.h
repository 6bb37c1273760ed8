#pragma once
// The one-shot timer triggers of a port, counted in 55 ms ticks, on the Qt event loop: a trigger armed for
// N ticks fires more than N x 55 ms and at most (N + 1) x 55 ms after it was armed.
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
    QObject* owner_;
    std::function<void(int handle)> expired_;
    std::map<int, QTimer*> timers_;
    int nextHandle_ = 1;
};

}  // namespace tx
