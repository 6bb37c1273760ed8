#include "publish/state_schedule.h"

namespace tx::publish {

bool StateSchedule::Due(const ControllerState& state, std::int64_t nowMs) {
    auto last = last_.find(state.Address);
    if (last != last_.end() && last->second.State == state && nowMs - last->second.AtMs < everyMs_) return false;
    last_[state.Address] = Published{state, nowMs};
    return true;
}

}  // namespace tx::publish
