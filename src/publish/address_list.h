#pragma once
// "1,3,5-7": bus addresses 1 to 247, single or as ranges; nothing (and false) for any other text.
#include <optional>
#include <set>
#include <string_view>

namespace tx::publish {

std::optional<std::set<int>> ParseAddressList(std::string_view text);

}  // namespace tx::publish
