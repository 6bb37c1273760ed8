#pragma once
// A set value as it arrives from the broker: the whole payload must be one decimal number ("-12.5",
// "300"), nothing before or after it, so that an empty message (the usual way to clear a retained one), a
// sign alone or a number with junk behind it is never read as some other value. Every text that goes back
// to the broker or into the log is made printable and short first.
#include <cstddef>
#include <string>
#include <string_view>

namespace tx::publish {

// Longer payloads are refused unread.
inline constexpr std::size_t kMaxSetPayload = 64;

struct SetValueCheck {
    bool Ok = false;
    int Decimals = 0;    // digits after the point, when Ok
    std::string Reason;  // why not, otherwise
};

SetValueCheck CheckSetValue(std::string_view payload);

// The refusal of a value with more decimals than the controller shows; empty when it has no more.
std::string DecimalsRefusal(int given, int allowed);

// `text` with '\' and every byte outside printable ASCII escaped (\n, \r, \t, \xNN), cut after `cap`
// bytes with "... (N bytes)" behind: one harmless log line whatever arrived.
std::string Printable(std::string_view text, std::size_t cap = kMaxSetPayload);

}  // namespace tx::publish
