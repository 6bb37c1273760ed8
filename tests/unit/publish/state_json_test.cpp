/*
 * Tests the JSON texts published for a controller: string escaping, turning displayed numbers into
 * JSON numbers, the full state object, and the online and write-result objects. Each builder takes
 * a millisecond timestamp and writes it as an ISO time with milliseconds, so the fixed kNoon keeps
 * the expected texts exact.
 */
#include "publish/state_json.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

constexpr std::int64_t kNoon = 1797508800123;  // 2026-12-17T12:00:00.123Z

TEST(StateJsonTest, StringsStayValidJsonWhateverBytesTheyHold) {
    struct Case {
        std::string In;
        const char* Out;
    };
    for (const Case& c : {Case{"25.0", "\"25.0\""}, Case{"a\"b\\c", "\"a\\\"b\\\\c\""},
                          Case{std::string("x\0y\n", 4), "\"x\\u0000y\\u000a\""}, Case{"\xB0" "C", "\"\\u00b0C\""},
                          Case{"", "\"\""}}) {
        EXPECT_EQ(JsonString(c.In), c.Out) << c.Out;
    }
}

TEST(StateJsonTest, ShownDecimalsBecomeJsonNumbersAndNothingElseDoes) {
    struct Case {
        const char* In;
        const char* Out;  // nullptr: no number
    };
    // Only an optional minus, digits, and optionally a point with at least one digit qualify.
    // Leading zeros of the integer part are dropped ("007" gives 7), trailing zeros of the
    // fraction stay, and a trailing space refuses the text.
    for (const Case& c : {Case{"25.3", "25.3"}, Case{"-0.5", "-0.5"}, Case{"007", "7"}, Case{"-012.50", "-12.50"},
                          Case{"0", "0"}, Case{"", nullptr}, Case{"-", nullptr}, Case{"Waiting...", nullptr},
                          Case{"1.", nullptr}, Case{".5", nullptr}, Case{"1e3", nullptr}, Case{"25.3 ", nullptr}}) {
        const std::optional<std::string> number = JsonNumber(c.In);
        if (c.Out == nullptr) {
            EXPECT_FALSE(number) << c.In;
        } else {
            EXPECT_EQ(number.value_or("none"), c.Out) << c.In;
        }
    }
}

TEST(StateJsonTest, StateCarriesEveryValueOfTheController) {
    ControllerState s;
    s.Address = 2;
    s.Model = 'C';
    s.Pv = "25.3";
    s.Sv = "100.0";
    s.Unit = "C";
    s.Decimals = 1;
    s.Out1Tenths = 125;
    s.Alarm2 = true;
    s.Security = "PV/SV";
    // Out1Tenths of 125 prints as 12.5, out2 left unset prints as null, and the alarm flags not
    // set print as false; the keys come in a fixed order.
    EXPECT_EQ(StateJson(s, kNoon, 7),
              "{\"time\":\"2026-12-17T12:00:00.123Z\",\"seq\":7,\"address\":2,\"model\":\"C\",\"pv\":25.3,"
              "\"sv\":100.0,\"unit\":\"C\",\"decimals\":1,\"out1\":12.5,\"out2\":null,\"alarm1\":false,"
              "\"alarm2\":true,\"alarm3\":false,\"input_fault\":false,\"input_status\":0,\"security\":\"PV/SV\"}");
    // A faulty input has no value, only its status.
    s.InputStatus = 3;
    // With a nonzero InputStatus, pv becomes null and the displayed text moves into a status key
    // right after it.
    s.Pv = "No Connect";
    const std::string faulty = StateJson(s, kNoon, 8);
    EXPECT_NE(faulty.find(",\"pv\":null,\"status\":\"No Connect\",\"sv\":100.0,"), std::string::npos) << faulty;
    EXPECT_NE(faulty.find(",\"input_fault\":true,\"input_status\":3,"), std::string::npos) << faulty;
    // A program name adds a program key, and an emptied Security drops the security key rather
    // than writing an empty string.
    s.Program = "P1-S2";
    s.Security.clear();
    // 1000 tenths print as 100.0, keeping the one decimal.
    s.Out1Tenths = 1000;
    const std::string running = StateJson(s, kNoon, 9);
    EXPECT_NE(running.find(",\"program\":\"P1-S2\","), std::string::npos) << running;
    EXPECT_NE(running.find(",\"out1\":100.0,"), std::string::npos) << running;
    EXPECT_EQ(running.find("security"), std::string::npos) << running;
}

TEST(StateJsonTest, OnlineAndWriteResultSayWhyWhenNot) {
    // The reason is written only when offline, so the text given with true is dropped; a timestamp
    // of 0 gives the epoch.
    EXPECT_EQ(OnlineJson(true, "ignored", kNoon), "{\"time\":\"2026-12-17T12:00:00.123Z\",\"online\":true}");
    EXPECT_EQ(OnlineJson(false, "no answer", 0), "{\"time\":\"1970-01-01T00:00:00.000Z\",\"online\":false,\"reason\":\"no answer\"}");
    EXPECT_EQ(WriteResultJson("150.0", true, "", kNoon),
              "{\"time\":\"2026-12-17T12:00:00.123Z\",\"request\":\"150.0\",\"ok\":true}");
    // A failed write echoes the request and adds the reason after ok.
    EXPECT_EQ(WriteResultJson("x", false, "not a number", kNoon),
              "{\"time\":\"2026-12-17T12:00:00.123Z\",\"request\":\"x\",\"ok\":false,\"reason\":\"not a number\"}");
}

}  // namespace
}  // namespace tx::publish
