#pragma once
// Small text and number conversions shared by every tool. None of them fails loudly: each has a
// defined result for bad input.
#include <cstdint>
#include <string>

namespace tx {

inline constexpr int ParseError = -32761;

// Value of two hexadecimal characters. Only '0'-'9' and 'A'-'F' are meant; any other character goes
// through the same arithmetic (code - 55 above '9', code - 48 otherwise), so 'a' counts 42.
int HexPairValue(char high, char low);

// Exactly two upper-case hexadecimal characters of the low 8 bits of n.
std::string ByteToHex(int n);

// Exactly width digits with leading zeros (empty for a width of 0 or less). Callers keep value
// within 0 to 10^width - 1.
std::string DecimalDigits(int value, int width);

// A value above 32767 as a negative 16-bit number ("-" + digits), any other value as " " + its
// signed decimal text.
std::string SignedWordText(int value);

// buffer holds a prefix character and then at least 2 * count hexadecimal characters; the pairs are
// rewritten in place into buffer[0..count-1]; later bytes keep their contents.
void HexToBytes(std::uint8_t* buffer, int count);
// The same for a buffer of which only the first length bytes may be touched: count is cut down to the
// pairs that lie wholly inside those bytes. Returns the number of bytes written.
int HexToBytes(std::uint8_t* buffer, int count, int length);

// Decimal text (leading spaces, optional '-', digits, optional '.' and decimals) as an integer with
// `places` implied decimals (0, 1 or 2; up to 9 work the same way). Returns ParseError for text it
// cannot read, for a null text, for places outside 0 to 9, and for a number beyond the int range.
int ParseScaled(const char* text, int places);

}  // namespace tx
