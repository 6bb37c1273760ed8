#pragma once
// What the adapter does with the bytes it sends: some USB-RS485 adapters feed every sent byte back into
// their own receive line, so the request comes back before the answer.
#include <optional>
#include <string_view>

namespace tx {

enum class EchoMode {
    Off,   // nothing comes back: every received byte belongs to the answer
    On,    // the request always comes back first; a missing or different echo fails the transaction
    Auto,  // the request is dropped when it comes back, and the answer taken as it is when it does not
};

inline constexpr EchoMode kDefaultEchoMode = EchoMode::Auto;

// "off", "on" or "auto" (any case); empty for anything else.
std::optional<EchoMode> ParseEchoMode(std::string_view text);
const char* EchoModeName(EchoMode mode);

}  // namespace tx
