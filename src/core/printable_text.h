#pragma once
// Text that came from outside (an argument, a line of a file) made fit for one line of a message: control
// characters and bytes that are no UTF-8 are written as escapes (\n, \t, \x1B, \u009B), so that nothing can
// break the line or steer the terminal, and a long text is cut, ending in "...".
#include <cstddef>
#include <string>
#include <string_view>

namespace tx {

inline constexpr std::size_t kQuotedTextLimit = 40;     // characters of an outside text quoted in a message
inline constexpr std::size_t kMessageLineLimit = 300;  // characters of a whole message line

std::string PrintableText(std::string_view text, std::size_t limit = kQuotedTextLimit);

}  // namespace tx
