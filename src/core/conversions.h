#pragma once
// Small text and number conversions shared by every tool. None of them fails loudly.
#include <cstdint>
#include <string>

namespace tx {

inline constexpr int ParseError = -32761;

int HexPairValue(char high, char low);
std::string ByteToHex(int n);
std::string DecimalDigits(int value, int width);
std::string SignedWordText(int value);
// buffer holds a prefix character and then at least 2 * count hexadecimal characters; rewritten in place.
void HexToBytes(std::uint8_t* buffer, int count);
int ParseScaled(const char* text, int places);

}  // namespace tx
