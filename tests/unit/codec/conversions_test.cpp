/*
 * Unit tests that fix the behaviour of the numeric text helpers: hex pair and byte conversion,
 * fixed-width decimal digits, signed 16-bit word text, in-place hex decoding, and reading decimal
 * text with implied decimal places. Edge behaviour is stated as exact expected values, including
 * characters outside the hex set, widths of zero or less, overflow and text that ends early.
 */
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>

namespace tx {
namespace {

TEST(HexPairValue, ValuesOfPairsIncludingCharactersOutsideTheUpperCaseSet) {
    EXPECT_EQ(HexPairValue('F', 'F'), 255);
    EXPECT_EQ(HexPairValue('0', 'A'), 10);
    EXPECT_EQ(HexPairValue('7', '7'), 119);
    // 'a' is 97, and taking away the 55 used for 'A'..'F' gives 42, so lower case is not folded to
    // upper case.
    EXPECT_EQ(HexPairValue('0', 'a'), 42);       // lower case goes through the same arithmetic
    EXPECT_EQ(HexPairValue('a', '0'), 42 * 16);  // and is not limited to a byte
    // '\xFF' counts as 255 rather than as a negative char: (255 - 55) * 16 = 3200.
    EXPECT_EQ(HexPairValue('\xFF', '0'), (255 - 55) * 16);
}

TEST(ByteToHex, LowEightBitsInUpperCase) {
    EXPECT_EQ(ByteToHex(255), "FF");
    EXPECT_EQ(ByteToHex(10), "0A");
    EXPECT_EQ(ByteToHex(-1), "FF");
    EXPECT_EQ(ByteToHex(0x1AB), "AB");
    EXPECT_EQ(ByteToHex(0), "00");
}

TEST(DecimalDigits, FixedWidthWithLeadingZeros) {
    EXPECT_EQ(DecimalDigits(3, 2), "03");
    EXPECT_EQ(DecimalDigits(7, 1), "7");
    EXPECT_EQ(DecimalDigits(45, 3), "045");
    EXPECT_EQ(DecimalDigits(12, 2), "12");
    EXPECT_EQ(DecimalDigits(0, 3), "000");
    // A width of zero or less yields an empty string instead of the number's own digits.
    EXPECT_EQ(DecimalDigits(9, 0), "");
    EXPECT_EQ(DecimalDigits(9, -3), "");
    EXPECT_EQ(DecimalDigits(5, 12), "000000000005");
    EXPECT_EQ(DecimalDigits(INT_MAX, 10), "2147483647");
}

TEST(SignedWordText, SixteenBitValuesAboveTheSignBitAreNegative) {
    EXPECT_EQ(SignedWordText(100), " 100");
    EXPECT_EQ(SignedWordText(0), " 0");
    // 65535 - 65536 = -1. A negative result carries its minus sign where a non-negative one has a
    // leading blank.
    EXPECT_EQ(SignedWordText(65535), "-1");
    EXPECT_EQ(SignedWordText(32768), "-32768");
    EXPECT_EQ(SignedWordText(-5), " -5");
    EXPECT_EQ(SignedWordText(32767), " 32767");
    EXPECT_EQ(SignedWordText(65526), "-10");
}

TEST(HexToBytes, RewritesThePairsAfterThePrefixInPlace) {
    std::uint8_t buffer[] = {':', '0', '1', '0', '3'};
    // Index 0 holds the ':' prefix, so pairs are read from index 1 and the byte for pair i is
    // written at index i, over text already consumed.
    HexToBytes(buffer, 2);
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x03);
    EXPECT_EQ(buffer[2], '1');  // untouched from index count on
    EXPECT_EQ(buffer[3], '0');
    EXPECT_EQ(buffer[4], '3');

    std::uint8_t other[] = {':', '0', 'A', '1', '0'};
    HexToBytes(other, 2);
    EXPECT_EQ(other[0], 10);
    EXPECT_EQ(other[1], 16);
}

TEST(HexToBytes, SizedFormDecodesOnlyPairsInsideTheBuffer) {
    std::array<std::uint8_t, 4> buffer{':', '4', '1', '7'};  // one whole pair and half of another
    // Five pairs are asked for, but four bytes hold only ':' and one whole pair. So only 0x41 is
    // written, and the decoded count, 1, is returned.
    EXPECT_EQ(HexToBytes(buffer.data(), 5, static_cast<int>(buffer.size())), 1);
    EXPECT_EQ(buffer[0], 0x41);
    EXPECT_EQ(buffer[3], '7');
    EXPECT_EQ(HexToBytes(buffer.data(), 0, 4), 0);
    EXPECT_EQ(HexToBytes(buffer.data(), 3, 2), 0);
}

struct ScaledCase {
    const char* Text;
    int Places;
    int Expected;
};

class ParseScaledTable : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(ParseScaledTable, ReadsTheTextWithImpliedDecimals) {
    const ScaledCase& c = GetParam();
    EXPECT_EQ(ParseScaled(c.Text, c.Places), c.Expected) << '|' << c.Text << "| places " << c.Places;
}

// "12.34" at one place truncates to 123 and "12." at two places pads to 1200. Empty or sign-only
// text reads as 0, while a trailing blank, a comma or a plus sign fails.
INSTANTIATE_TEST_SUITE_P(
    Examples, ParseScaledTable,
    ::testing::Values(ScaledCase{"12.5", 1, 125}, ScaledCase{"  -3", 1, -30}, ScaledCase{"7.", 1, 70},
                      ScaledCase{"12.34", 1, 123}, ScaledCase{"", 1, 0}, ScaledCase{"-", 1, 0},
                      ScaledCase{"12 ", 1, ParseError}, ScaledCase{"1,5", 1, ParseError},
                      ScaledCase{"+4", 1, ParseError}, ScaledCase{"1.5", 2, 150}, ScaledCase{"1.5x", 2, ParseError},
                      ScaledCase{"0.07", 2, 7}, ScaledCase{"12.", 2, 1200}, ScaledCase{"  12.3", 2, 1230},
                      ScaledCase{"-0.5", 1, -5}, ScaledCase{"99.9", 0, 99}));

// A result equal to ParseError cannot be told apart from a failure. Only spaces are skipped, so a
// tab fails. Digits past the places are ignored, but a non-digit inside them fails. 214748364.8 at
// one place would be 2147483648, past INT_MAX. Places of -1 or 10 fail.
INSTANTIATE_TEST_SUITE_P(
    Edges, ParseScaledTable,
    ::testing::Values(ScaledCase{"-32761", 0, ParseError},  // reads as the same number as the error
                      ScaledCase{"   ", 1, 0}, ScaledCase{".", 1, 0}, ScaledCase{"-.5", 1, -5},
                      ScaledCase{"1.5", 0, 1}, ScaledCase{"1.25x", 2, 125}, ScaledCase{"2147483647", 0, INT_MAX},
                      ScaledCase{"-2147483647", 0, -INT_MAX}, ScaledCase{"214748364.8", 1, ParseError},
                      ScaledCase{"99999999999999999999", 1, ParseError}, ScaledCase{"1.5", -1, ParseError},
                      ScaledCase{"1.5", 10, ParseError}, ScaledCase{"\t1", 1, ParseError}));

TEST(ParseScaled, NullTextIsUnreadable) { EXPECT_EQ(ParseScaled(nullptr, 1), ParseError); }

TEST(ParseScaled, StopsAtTheEndOfTheTextWhenDecimalsAreMissing) {
    // The text ends right after the '.'; nothing beyond its terminator may be read.
    char text[3];
    std::memcpy(text, "7.", 3);
    // With two places the missing decimals count as zeros once the terminator after '.' is
    // reached, so "7." gives 700.
    EXPECT_EQ(ParseScaled(text, 2), 700);
}

}  // namespace
}  // namespace tx
