#include <gtest/gtest.h>

#include <string>

#include "core/printable_text.h"

namespace {

struct PrintableCase {
    std::string Text;
    std::size_t Limit;
    std::string Expected;
};

class PrintableTextTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTextTest, EscapesAndCuts) {
    EXPECT_EQ(tx::PrintableText(GetParam().Text, GetParam().Limit), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTextTest,
    testing::Values(
        PrintableCase{"COM1=/dev/ttyUSB0", 40, "COM1=/dev/ttyUSB0"},
        PrintableCase{"", 40, ""},
        PrintableCase{"a\nb\rc\td", 40, "a\\nb\\rc\\td"},
        PrintableCase{"\x1B[31mred\x7F", 40, "\\x1B[31mred\\x7F"},
        PrintableCase{std::string("nul\0end", 7), 40, "nul\\x00end"},
        // UTF-8 letters stay; C1 controls (an 8-bit CSI) and bytes that are no UTF-8 are escaped.
        PrintableCase{"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", 40, "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
        PrintableCase{"\xC2\x9B" "2J", 40, "\\u009B2J"},
        PrintableCase{"\x9B" "2J \xC3", 40, "\\x9B2J \\xC3"},
        PrintableCase{"\xED\xA0\x80", 40, "\\xED\\xA0\\x80"},  // a surrogate is no character
        PrintableCase{"\xC0\xAF", 40, "\\xC0\\xAF"},          // an overlong '/'
        // Exactly at the limit nothing is cut; one more and the end gives way to "...".
        PrintableCase{"abcdefghij", 10, "abcdefghij"},
        PrintableCase{"abcdefghijk", 10, "abcdefg..."},
        PrintableCase{"\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 4, "\xC3\xBC..."},  // never half a letter
        PrintableCase{"ab\ncdefgh", 6, "ab..."},                                    // nor half an escape
        PrintableCase{"abcdef", 2, "..."}));

TEST(PrintableText, DefaultLimitKeepsMessagesShort) {
    const std::string shown = tx::PrintableText(std::string(10000, 'x'));
    EXPECT_EQ(shown.size(), tx::kQuotedTextLimit);
    EXPECT_TRUE(shown.ends_with("..."));
}

}  // namespace
