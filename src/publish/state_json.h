#pragma once
// The JSON texts the publisher sends: one object per controller state, per write result and per online
// flag. Keys are fixed; strings are escaped so that any byte a controller or a file gives stays valid JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "publish/controller_state.h"

namespace tx::publish {

// "text" with the characters JSON needs escaped; bytes outside printable ASCII as \u00XX.
std::string JsonString(std::string_view text);

// A decimal text as shown ("-012.5") as a JSON number ("-12.5"); nothing for any other text.
std::optional<std::string> JsonNumber(std::string_view text);

// ISO 8601 UTC with milliseconds, e.g. "2026-12-17T04:30:00.123Z".
std::string IsoTime(std::int64_t unixMs);

// {"time":..,"seq":N,"address":A,"model":"B","pv":25.0,"sv":100.0,"unit":"C","decimals":1,...}: PV and SV as
// numbers, as shown; a faulty input gives "pv":null and its "status" text. `seq` counts the states of this
// controller since the publisher started, so a subscriber can see a gap.
std::string StateJson(const ControllerState& state, std::int64_t unixMs, std::uint64_t seq);

// The retained online flag of a controller: {"time":..,"online":true} or with "reason" when it is false.
std::string OnlineJson(bool online, std::string_view reason, std::int64_t unixMs);

// The end of a set-value write: {"time":..,"request":"..","ok":true} or with "reason" when it failed.
std::string WriteResultJson(std::string_view request, bool ok, std::string_view reason, std::int64_t unixMs);

}  // namespace tx::publish
