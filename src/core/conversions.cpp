#include "core/conversions.h"

#include <climits>

namespace tx {
namespace {

int HexCharValue(char c) {
    const int code = static_cast<unsigned char>(c);
    return code > '9' ? code - 55 : code - 48;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

int HexPairValue(char high, char low) { return HexCharValue(high) * 16 + HexCharValue(low); }

std::string ByteToHex(int n) {
    const unsigned byte = static_cast<unsigned>(n) & 0xFFu;
    return std::string{kHexDigits[byte >> 4], kHexDigits[byte & 0x0Fu]};
}

std::string DecimalDigits(int value, int width) {
    std::string text;
    if (width <= 0) return text;
    // An int has at most 10 digits, so any wider field starts with zeros (and keeps the divisor in range).
    constexpr int kMaxDigits = 10;
    if (width > kMaxDigits) {
        text.assign(static_cast<std::size_t>(width - kMaxDigits), '0');
        width = kMaxDigits;
    }
    long long divisor = 1;
    for (int i = 1; i < width; ++i) divisor *= 10;
    long long rest = value;
    for (int i = 0; i < width; ++i) {
        const long long digit = rest / divisor;
        text += static_cast<char>('0' + digit);
        rest %= divisor;
        divisor /= 10;
    }
    return text;
}

std::string SignedWordText(int value) {
    if (value > 32767) return "-" + std::to_string(65536LL - value);
    return " " + std::to_string(value);
}

void HexToBytes(std::uint8_t* buffer, int count) {
    if (count <= 0 || count >= INT_MAX / 2) return;
    HexToBytes(buffer, count, 2 * count + 1);
}

int HexToBytes(std::uint8_t* buffer, int count, int length) {
    if (buffer == nullptr || count <= 0 || length < 3) return 0;
    const int whole = (length - 1) / 2;  // pairs at 1-2, 3-4, ... inside the first length bytes
    if (count > whole) count = whole;
    for (int i = 0; i < count; ++i) {
        // Increasing order: index i is always below the characters 2i + 1 and 2i + 2 still to be read.
        const int value = HexPairValue(static_cast<char>(buffer[2 * i + 1]), static_cast<char>(buffer[2 * i + 2]));
        buffer[i] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return count;
}

int ParseScaled(const char* text, int places) {
    if (text == nullptr || places < 0 || places > 9) return ParseError;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    // Keeps the running value inside the int range; a longer number is unreadable, not wrapped.
    const auto append = [&value](int digit) {
        value = value * 10 + digit;
        return value <= INT_MAX;
    };
    while (*p >= '0' && *p <= '9') {
        if (!append(*p - '0')) return ParseError;
        ++p;
    }
    if (*p == '\0') {
        for (int i = 0; i < places; ++i) {
            if (!append(0)) return ParseError;
        }
    } else {
        if (*p != '.') return ParseError;
        ++p;
        for (int i = 0; i < places; ++i) {
            int digit = 0;
            if (*p >= '0' && *p <= '9') {
                digit = *p - '0';
                ++p;
            } else if (*p != '\0') {
                return ParseError;
            }
            if (!append(digit)) return ParseError;
        }
        // Whatever follows the decimals in use is ignored, without rounding.
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace tx
