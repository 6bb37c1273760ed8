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

namespace tx {

// The one scale rule of the windows. A window is designed at designWidth x designHeight; at any size it is
// laid out at the width that keeps the design's proportions inside the window (its layout width), and
// every design value v becomes v * layoutWidth / designWidth.
constexpr int LayoutWidth(int width, int height, int designWidth, int designHeight) {
    if (designWidth <= 0 || designHeight <= 0) return std::max(1, width);
    const long long byHeight = static_cast<long long>(std::max(0, height)) * designWidth / designHeight;
    return static_cast<int>(std::max(1LL, std::min<long long>(width, byHeight)));
}

constexpr int ScaleTo(int value, int layoutWidth, int designWidth) {
    return designWidth <= 0 ? value
                            : static_cast<int>(static_cast<long long>(value) * layoutWidth / designWidth);
}

// Screens at least this tall show a window larger than its design, in proportion, so that its text keeps
// the size a reader expects of the screen.
inline constexpr int kReferenceScreenHeight = 800;

// The layout width a window opens with on a screen whose free area is areaWidth x areaHeight: the design
// grown in proportion to the screen's height beyond the reference (never shrunk for that), and then
// limited so that the whole window, with `extraWidth` x `extraHeight` of frame, menus and tool bars that
// do not scale, stays on the area.
constexpr int OpeningLayoutWidth(int designWidth, int designHeight, int areaWidth, int areaHeight, int extraWidth,
                                 int extraHeight) {
    const long long grown =
        static_cast<long long>(designWidth) * std::max(areaHeight, kReferenceScreenHeight) / kReferenceScreenHeight;
    const int room = LayoutWidth(areaWidth - extraWidth, areaHeight - extraHeight, designWidth, designHeight);
    return static_cast<int>(std::max(1LL, std::min<long long>(grown, room)));
}

}  // namespace tx
