#pragma once
// Windows are laid out for a width of 808 pixels and scale their contents and fonts to their real width.
namespace tx {

inline constexpr int kDesignWidth = 808;

// value * width / 808 in integer arithmetic (truncating toward zero), as every window scales.
constexpr int ScaleByWidth(int value, int width) {
    return static_cast<int>(static_cast<long long>(value) * width / kDesignWidth);
}

}  // namespace tx
