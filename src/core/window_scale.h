#pragma once
// The one scale rule of the windows, without Qt (the chart maths scale with it too). A window is designed at
// a design size (most at 808 pixels wide); at any real size it is laid out at the width that keeps the
// design's proportions inside the window, its layout width, and every design value v becomes
// v * layoutWidth / designWidth in integer arithmetic, fonts included. FitLayout (fit_layout.h) applies it
// to a window's controls.
#include <algorithm>

namespace tx {

inline constexpr int kDesignWidth = 808;

// value * width / 808 in integer arithmetic (truncating toward zero), as every window scales.
constexpr int ScaleByWidth(int value, int width) {
    return static_cast<int>(static_cast<long long>(value) * width / kDesignWidth);
}

constexpr int ScaleTo(int value, int layoutWidth, int designWidth) {
    return designWidth <= 0 ? value
                            : static_cast<int>(static_cast<long long>(value) * layoutWidth / designWidth);
}

// The layout width of a design of designWidth x designHeight in a window (or area) of width x height: the
// window's width where its height allows that, otherwise the width whose scale brings the design's height
// to the window's height. A widescreen window is thus limited by its height.
constexpr int LayoutWidth(int width, int height, int designWidth, int designHeight) {
    if (designWidth <= 0 || designHeight <= 0) return std::max(1, width);
    const long long byHeight = static_cast<long long>(std::max(0, height)) * designWidth / designHeight;
    return static_cast<int>(std::max(1LL, std::min<long long>(width, byHeight)));
}

// The same for a design 808 pixels wide.
constexpr int FittingWidth(int areaWidth, int areaHeight, int designHeight) {
    return LayoutWidth(areaWidth, areaHeight, kDesignWidth, designHeight);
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
