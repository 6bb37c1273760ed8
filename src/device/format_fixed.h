#pragma once
// A raw 16-bit register value as display text with the device's resolution.
#include <string>

namespace tx {

// raw: a register word 0..65535 (0x8000 and above are negative) or a negative integer.
// resolution: 0..3 decimals; 255 for tenths shown as whole units rounded half up; anything else gives "".
// Examples: (2345, 1) "234.5", (0xFFF6, 1) "-1.0", (1235, 255) "124", (5, 2) "0.05".
std::string FormatFixed(int raw, int resolution);

// value in decimal with at least `width` digits, zero-padded on the left.
std::string ZeroPadded(int value, int width);

}  // namespace tx
