#pragma once
// Windows are laid out for a width of 808 pixels and scale their contents and fonts to their real width.
// No Qt: the chart maths scale with the same rule.
#include <algorithm>

namespace tx {

inline constexpr int kDesignWidth = 808;

// value * width / 808 in integer arithmetic (truncating toward zero), as every window scales.
constexpr int ScaleByWidth(int value, int width) {
    return static_cast<int>(static_cast<long long>(value) * width / kDesignWidth);
}

// The width W to lay a window out for, so that a design of 808 x designHeight fits the area in both
// directions: the area's width where its height allows that, otherwise the width whose W / 808 scales the
// design height to the area's height. A widescreen display is thus limited by its height.
constexpr int FittingWidth(int areaWidth, int areaHeight, int designHeight) {
    if (designHeight <= 0) return std::max(1, areaWidth);
    const long long byHeight = static_cast<long long>(std::max(0, areaHeight)) * kDesignWidth / designHeight;
    return static_cast<int>(std::max(1LL, std::min<long long>(areaWidth, byHeight)));
}

}  // namespace tx
