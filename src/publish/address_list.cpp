#include "publish/address_list.h"

namespace tx::publish {

namespace {

std::optional<int> Address(std::string_view digits) {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 247) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::set<int>> ParseAddressList(std::string_view text) {
    std::set<int> addresses;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const auto first = Address(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : Address(item.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        for (int a = *first; a <= *last; ++a) addresses.insert(a);
        if (comma == std::string_view::npos) break;
        text = text.substr(comma + 1);
    }
    return addresses;
}

}  // namespace tx::publish
