#pragma once
// When a controller's state is published: when it differs from the one last published, and otherwise
// once `every` has passed since then, so a subscriber knows the value still holds. With a deadband a PV that
// moved less than it from the last published one (noise) is no change; anything else that moved still is.
#include <cstdint>
#include <map>

#include "publish/controller_state.h"

namespace tx::publish {

class StateSchedule {
public:
    // deadband: in the PV's own unit, 0 for none.
    explicit StateSchedule(std::int64_t everyMs, double deadband = 0) : everyMs_(everyMs), deadband_(deadband) {}

    // The state read now (`nowMs` of a monotonic clock): true when it is to be published; it is then taken
    // as the last published one of its address.
    bool Due(const ControllerState& state, std::int64_t nowMs);
    // The controller went away: its next state is published whatever it holds.
    void Forget(int address) { last_.erase(address); }

private:
    struct Published {
        ControllerState State;
        std::int64_t AtMs = 0;
    };
    bool Same(const ControllerState& last, const ControllerState& now) const;

    std::int64_t everyMs_;
    double deadband_;
    std::map<int, Published> last_;
};

// The wait before the next attempt to reach the broker: 1 s, doubled after each failure up to `maxMs`,
// back to the start once connected.
class ReconnectBackoff {
public:
    explicit ReconnectBackoff(std::int64_t firstMs = 1000, std::int64_t maxMs = 8000)
        : firstMs_(firstMs), maxMs_(maxMs), nextMs_(firstMs) {}
    std::int64_t Next() {
        const std::int64_t wait = nextMs_;
        nextMs_ = nextMs_ * 2 > maxMs_ ? maxMs_ : nextMs_ * 2;
        return wait;
    }
    void Connected() { nextMs_ = firstMs_; }

private:
    std::int64_t firstMs_;
    std::int64_t maxMs_;
    std::int64_t nextMs_;
};

}  // namespace tx::publish
