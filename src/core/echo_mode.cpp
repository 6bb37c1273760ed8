/*
 * Maps each echo mode to its lower-case name and back.
 */
#include "core/echo_mode.h"

#include <algorithm>
#include <cctype>

namespace tx {

std::optional<EchoMode> ParseEchoMode(std::string_view text) {
    for (const EchoMode mode : {EchoMode::Off, EchoMode::On, EchoMode::Auto}) {
        const std::string_view name = EchoModeName(mode);
        // Only the input character is lowered, so any case matches; the two-range equal also needs
        // equal lengths, so "of" or "autox" match nothing.
        if (std::ranges::equal(text, name, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            return mode;
        }
    }
    return std::nullopt;
}

const char* EchoModeName(EchoMode mode) {
    switch (mode) {
        case EchoMode::Off: return "off";
        case EchoMode::On: return "on";
        case EchoMode::Auto: return "auto";
    }
    return "auto";
}

}  // namespace tx
