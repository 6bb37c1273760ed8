/*
 * Decides per address whether a state is published. last_ holds the last published state and its
 * time, and Same compares states with an optional PV deadband.
 */
#include "publish/state_schedule.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "publish/state_json.h"

namespace tx::publish {

namespace {
std::optional<double> Value(const std::string& text) {
    if (!JsonNumber(text)) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

bool StateSchedule::Same(const ControllerState& last, const ControllerState& now) const {
    if (last == now) return true;
    if (deadband_ <= 0) return false;
    ControllerState samePv = now;
    samePv.Pv = last.Pv;
    if (!(samePv == last)) return false;
    const std::optional<double> before = Value(last.Pv);
    const std::optional<double> after = Value(now.Pv);
    // Strict: with a deadband of 0.5, 25.0 to 25.3 is the same and 25.0 to 25.5 is not. A PV text
    // that is not a number counts as changed unless the texts are equal.
    return before && after && std::fabs(*after - *before) < deadband_;
}

bool StateSchedule::Due(const ControllerState& state, std::int64_t nowMs) {
    auto last = last_.find(state.Address);
    if (last != last_.end() && Same(last->second.State, state) && nowMs - last->second.AtMs < everyMs_) return false;
    // The time kept is the publish time, and the PV is compared with the last published one, so
    // slow drift adds up until it passes the deadband.
    last_[state.Address] = Published{state, nowMs};
    return true;
}

}  // namespace tx::publish
