// Texts the monitor composes from register words.
#include <gtest/gtest.h>

#include <string>

#include "device/format_fixed.h"
#include "device/status_texts.h"

namespace tx {
namespace {

// Raw is the register word, Resolution the number of decimals, and Text the expected display text.
struct FixedCase {
    int Raw;
    int Resolution;
    const char* Text;
};

class FormatFixedTable : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTable, FormatsTheRawWord) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.Raw, c.Resolution), c.Text) << c.Raw << " at " << c.Resolution;
}

// The raw word is read as a signed 16-bit value: 0xFFF6 is -10, so it shows "-1.0" at one decimal.
// Resolution 255 rounds one decimal to a whole number, so 1235 is 123.5 and gives "124", while
// 1234 gives "123". Resolutions 0 to 3 are accepted, and 4 or -1 yield an empty text. A negative
// int such as -50 is taken as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTable,
    ::testing::Values(FixedCase{2345, 1, "234.5"}, FixedCase{0xFFF6, 1, "-1.0"}, FixedCase{1235, 255, "124"},
                      FixedCase{1234, 255, "123"}, FixedCase{0xFFF6, 255, "-1"}, FixedCase{5, 2, "0.05"},
                      FixedCase{12345, 3, "12.345"}, FixedCase{7, 3, "0.007"}, FixedCase{0x8000, 0, "-32768"},
                      FixedCase{0x7FFF, 0, "32767"}, FixedCase{-50, 1, "-5.0"}, FixedCase{0xFF38, 1, "-20.0"},
                      FixedCase{0, 1, "0.0"}, FixedCase{100, 4, ""}, FixedCase{100, -1, ""}));

struct StatusCase {
    int PvStatus;
    const char* Text;
};

class PvStatusTexts : public ::testing::TestWithParam<StatusCase> {};

// Only the low four bits count: 0x8003 and plain 3 both give "No connect". Codes 1 and 2 share
// "Waiting...", 4 and 6 share "Input error", and 0, 8 and 15 have no text.
TEST_P(PvStatusTexts, LowFourBitsChooseTheText) {
    EXPECT_EQ(PvStatusText(GetParam().PvStatus), GetParam().Text) << std::hex << GetParam().PvStatus;
}

INSTANTIATE_TEST_SUITE_P(Codes, PvStatusTexts,
                         ::testing::Values(StatusCase{0x8001, "Waiting..."}, StatusCase{0x8002, "Waiting..."},
                                           StatusCase{0x8003, "No connect"}, StatusCase{0x8004, "Input error"},
                                           StatusCase{0x8006, "Input error"}, StatusCase{0x8005, "Over range"},
                                           StatusCase{0x8007, "Memory fail"}, StatusCase{0x8000, ""},
                                           StatusCase{0x8008, ""}, StatusCase{0x800F, ""},
                                           StatusCase{3, "No connect"}));

// The first argument is the seconds word and the second the minutes word. Hours are the minutes
// word divided by 60, and minutes and seconds come from the seconds word. For example, 62 gives
// hour 1 and 3725 gives 02:05.
TEST(ProgramStatusTexts, TimeLeftIsHoursFromTheMinutesWordAndMinutesSecondsFromTheSecondsWord) {
    EXPECT_EQ(TimeLeftText(3725, 62), "01:02:05");
    EXPECT_EQ(TimeLeftText(59, 0), "00:00:59");
    EXPECT_EQ(TimeLeftText(7265, 121), "02:01:05");  // minutes are taken within the hour
    // 6000 minutes is 100 hours, and the hour field widens past two digits rather than wrapping.
    EXPECT_EQ(TimeLeftText(0, 6000), "100:00:00");
}

// The pattern is always prefixed with one zero, so 12 becomes "012". The step is padded to at
// least two digits, so 5 becomes "05", while 123 stays as it is.
TEST(ProgramStatusTexts, PatternStepHasALeadingZeroAndATwoDigitStep) {
    EXPECT_EQ(PatternStepText(3, 5), "03-05");
    EXPECT_EQ(PatternStepText(8, 12), "08-12");
    EXPECT_EQ(PatternStepText(12, 123), "012-123");
}

// The high byte is written in decimal and the low byte as two upper-case hex digits, so 0x0A0F
// reads 10.0F.
TEST(FirmwareCaptionText, MajorInDecimalMinorInUpperCaseHex) {
    EXPECT_EQ(FirmwareCaption(0x0320), "F/W Version 3.20");
    EXPECT_EQ(FirmwareCaption(0x0312), "F/W Version 3.12");
    EXPECT_EQ(FirmwareCaption(0x0A0F), "F/W Version 10.0F");
    EXPECT_EQ(FirmwareCaption(0xFFAB), "F/W Version 255.AB");
}

}  // namespace
}  // namespace tx
