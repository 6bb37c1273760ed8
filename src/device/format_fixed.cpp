/*
 * Turns a raw register word into signed decimal text. FormatFixed first folds the value to 16 bits
 * and splits off the sign, then places the decimal point according to the resolution, using
 * ZeroPadded to keep leading zeros in the fraction.
 */
#include "device/format_fixed.h"

namespace tx {

std::string ZeroPadded(int value, int width) {
    std::string digits = std::to_string(value);
    // Pads only a shorter number, so (5, 2) gives "05" and (123, 2) stays "123".
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string FormatFixed(int raw, int resolution) {
    long long value = raw;
    if (value > 0xFFFF) value &= 0xFFFF;  // only a register word's 16 bits have a meaning here
    bool negative = false;
    long long magnitude = value;
    // A word of 0x8000 or above is read as two's complement: 0xFFF6 gives magnitude 10 and, at
    // resolution 1, the text "-1.0".
    if (value >= 0x8000) {
        magnitude = 0x10000 - value;
        negative = true;
    } else if (value < 0) {
        magnitude = -value;
        negative = true;
    }
    std::string text;
    switch (resolution) {
        // Adding 5 before dividing rounds tenths half up: 1235 becomes 1240 / 10 = 124.
        case 255: text = std::to_string((magnitude + 5) / 10); break;
        case 0: text = std::to_string(magnitude); break;
        case 1: text = std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10); break;
        case 2:
            text = std::to_string(magnitude / 100) + "." + ZeroPadded(static_cast<int>(magnitude % 100), 2);
            break;
        case 3:
            text = std::to_string(magnitude / 1000) + "." + ZeroPadded(static_cast<int>(magnitude % 1000), 3);
            break;
        default: return {};
    }
    return negative ? "-" + text : text;
}

}  // namespace tx
