#pragma once
// Colours of the displays and charts as 0xRRGGBB values; the windows turn them into QColor.
#include <cstdint>

namespace tx {

using Rgb = std::uint32_t;

namespace colour {
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kRed = 0xFF0000;
inline constexpr Rgb kLime = 0x00FF00;
inline constexpr Rgb kGreen = 0x008000;
inline constexpr Rgb kBlue = 0x0000FF;
inline constexpr Rgb kYellow = 0xFFFF00;
inline constexpr Rgb kFuchsia = 0xFF00FF;
inline constexpr Rgb kGray = 0x808080;
inline constexpr Rgb kSilver = 0xC0C0C0;
inline constexpr Rgb kNavy = 0x000080;
inline constexpr Rgb kOlive = 0x808000;
inline constexpr Rgb kTeal = 0x008080;
inline constexpr Rgb kSkyBlue = 0xA6CAF0;
inline constexpr Rgb kMoneyGreen = 0xC0DCC0;
inline constexpr Rgb kCream = 0xFFFBF0;
}  // namespace colour

}  // namespace tx
