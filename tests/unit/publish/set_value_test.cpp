/*
 * Tests the check of a payload that asks for a new set value, and the escaping of raw payload
 * bytes for log and message text. One table gives, for each payload, the expected verdict, the
 * decimal count when accepted, and the opening words of the refusal reason. A second table maps
 * raw bytes to their printable form.
 */
#include "publish/set_value.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

TEST(SetValueTest, OnlyOneWholeNumberIsASetValue) {
    struct Case {
        std::string Payload;
        bool Ok;
        int Decimals;
        const char* Reason;  // the start of it
    };
    // Accepted payloads are an optional minus, digits, and optionally a point followed by at least
    // one digit. A sign alone, spaces at either end, a point at either end, an exponent, a plus
    // sign, a comma and an embedded NUL are refused. The 65-byte case is one past the limit its
    // reason names.
    for (const Case& c : {Case{"123.4", true, 1, ""}, Case{"-5", true, 0, ""}, Case{"0.125", true, 3, ""},
                          Case{"300", true, 0, ""}, Case{"", false, 0, "empty"}, Case{"-", false, 0, "not a number"},
                          Case{" ", false, 0, "not a number"}, Case{".", false, 0, "not a number"},
                          Case{".5", false, 0, "not a number"}, Case{"5.", false, 0, "not a number"},
                          Case{" 55.5", false, 0, "not a number"}, Case{"55.5\n", false, 0, "not a number"},
                          Case{std::string("55.5\0junk", 9), false, 0, "not a number"},
                          Case{"1e3", false, 0, "not a number"}, Case{"+5", false, 0, "not a number"},
                          Case{"1,5", false, 0, "not a number"}, Case{"--5", false, 0, "not a number"},
                          Case{std::string(65, '1'), false, 0, "longer than 64 bytes"}}) {
        const SetValueCheck check = CheckSetValue(c.Payload);
        // Printable is used in the failure text so that payloads holding newlines or NUL bytes
        // stay readable in the test log.
        EXPECT_EQ(check.Ok, c.Ok) << Printable(c.Payload);
        if (c.Ok) {
            EXPECT_EQ(check.Decimals, c.Decimals) << c.Payload;
        }
        // rfind from position 0 can only match at the start, so this checks that the reason begins
        // with the expected words; an expected empty reason matches any reason.
        EXPECT_EQ(check.Reason.rfind(c.Reason, 0), 0u) << Printable(c.Payload) << ": " << check.Reason;
    }
    // The first argument is the payload's decimals and the second the controller's. Fewer or equal
    // decimals give an empty refusal, as with 1 against 1 and 0 against 2; 2 against 1 is refused.
    EXPECT_EQ(DecimalsRefusal(1, 1), "");
    EXPECT_EQ(DecimalsRefusal(0, 2), "");
    EXPECT_EQ(DecimalsRefusal(2, 1), "more decimals than the controller's 1: it would be written rounded");
}

TEST(SetValueTest, PrintableTextHasNoControlCharacterAndAnEnd) {
    struct Case {
        std::string In;
        const char* Out;
    };
    // A newline and a backslash are escaped so that a payload cannot start a forged extra line.
    // Other control and high bytes become lowercase \x escapes, and a long text is cut and
    // followed by its full byte count.
    for (const Case& c : {Case{"1x\npublish: forged", "1x\\npublish: forged"}, Case{"a\\b", "a\\\\b"},
                          Case{std::string("\0\r\t\x7F\xFF", 5), "\\x00\\r\\t\\x7f\\xff"},
                          Case{std::string(70, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... (70 bytes)"}}) {
        EXPECT_EQ(Printable(c.In), c.Out) << c.Out;
    }
}

}  // namespace
}  // namespace tx::publish
