// Display states built from a slot's decoded values: lamps, outputs, PV and SV.
#include <gtest/gtest.h>

#include "monitor/slot_displays.h"

namespace tx {
namespace {

// Returns a connected slot of the given model with every other field at its default, so each test
// sets only what it checks.
DeviceSlot SlotOf(ModelCode model) {
    DeviceSlot slot;
    slot.Model = model;
    slot.Connected = true;
    return slot;
}

struct LampBitsCase {
    int Old;
    int New;
};

class ModelALampBits : public ::testing::TestWithParam<LampBitsCase> {};

// Streams the input in hex so that a failing row names the model A byte that was mapped wrongly.
TEST_P(ModelALampBits, AreReorderedToTheCommonLayout) {
    EXPECT_EQ(NormaliseModelALamps(GetParam().Old), GetParam().New) << std::hex << GetParam().Old;
}

// Model A bit 0x10 moves to 0x02, 0x20 lights two bits (0x30), 0x04 and 0x08 swap, and 0x02 is
// dropped; 0x01, 0x40 and 0x80 stay. So 0xEF, every bit but 0x10, becomes 0xC0 | 0x30 | 0x0C |
// 0x01 = 0xFD.
INSTANTIATE_TEST_SUITE_P(Bits, ModelALampBits,
                         ::testing::Values(LampBitsCase{0x10, 0x02}, LampBitsCase{0x20, 0x30}, LampBitsCase{0x04, 0x08},
                                           LampBitsCase{0x08, 0x04}, LampBitsCase{0x02, 0x00}, LampBitsCase{0x01, 0x01},
                                           LampBitsCase{0xC0, 0xC0}, LampBitsCase{0xEF, 0xFD}));

// 0x20 is normalised to 0x30 before the lamps are built, which is why one model A bit lights both
// Alarm1 and Output2. Unlit alarm lamps are silver, unlit output and auto-tune lamps gray, and
// FrontPanel follows the selected argument.
TEST(Lamps, ModelAByte0x20LightsAlarm1AndTheFrontAlarmAndOutput2Lamps) {
    DeviceSlot slot = SlotOf(kModelA);
    slot.LedStatus = 0x20;
    const LampsDisplay d = BuildLampsDisplay(slot, /*selected=*/true);
    EXPECT_EQ(d.Alarm1, colour::kRed);
    EXPECT_EQ(d.Alarm2, colour::kSilver);
    EXPECT_EQ(d.Alarm3, colour::kSilver);
    EXPECT_TRUE(d.FrontPanel);
    EXPECT_EQ(d.FrontAlarm, colour::kRed);
    EXPECT_EQ(d.Output2, colour::kLime);
    EXPECT_EQ(d.Output1, colour::kGray);
    EXPECT_EQ(d.AutoTune, colour::kGray);
}

// Model B bytes are not remapped. The front alarm lamp turns red even though the slot is not
// selected and FrontPanel is false.
TEST(Lamps, ModelBBitsLightTheirLampsAsSent) {
    DeviceSlot slot = SlotOf(kModelB);
    slot.LedStatus = 0xC1;  // alarm 3, output 1, auto-tuning
    const LampsDisplay d = BuildLampsDisplay(slot, /*selected=*/false);
    EXPECT_EQ(d.Alarm3, colour::kRed);
    EXPECT_EQ(d.Alarm1, colour::kSilver);
    EXPECT_FALSE(d.FrontPanel);
    EXPECT_EQ(d.FrontAlarm, colour::kRed);
    EXPECT_EQ(d.Output1, colour::kLime);
    EXPECT_EQ(d.AutoTune, colour::kLime);
}

struct UnitCase {
    int Lamps;
    const char* Unit;
    Rgb DegC;
    Rgb DegF;
};

class UnitLabel : public ::testing::TestWithParam<UnitCase> {};

// Uses model C: the unit text and the two degree lamps follow lamp bits 0x04 and 0x08.
TEST_P(UnitLabel, FollowsTheUnitBits) {
    DeviceSlot slot = SlotOf(kModelC);
    slot.LedStatus = GetParam().Lamps;
    const LampsDisplay d = BuildLampsDisplay(slot, true);
    EXPECT_EQ(d.UnitText, GetParam().Unit);
    EXPECT_EQ(d.DegC, GetParam().DegC);
    EXPECT_EQ(d.DegF, GetParam().DegF);
}

// With both bits set, the text stays "C" while both lamps light; with neither, the text is "EU".
INSTANTIATE_TEST_SUITE_P(Bits, UnitLabel,
                         ::testing::Values(UnitCase{0x04, "C", colour::kYellow, colour::kGray},
                                           UnitCase{0x08, "F", colour::kGray, colour::kYellow},
                                           UnitCase{0x0C, "C", colour::kYellow, colour::kYellow},
                                           UnitCase{0x00, "EU", colour::kGray, colour::kGray}));

struct OutputsCase {
    const char* Name;
    ModelCode Model;
    int OutputMode;
    int Out1Kind;
    int Out2Kind;
    bool Out1, Out2, Alarm1, Alarm2, Alarm3;
    Rgb Out1Label, Out1Gauge;
};

class OutputVisibility : public ::testing::TestWithParam<OutputsCase> {};

TEST_P(OutputVisibility, DependsOnTheModelAndItsOutputs) {
    const OutputsCase& c = GetParam();
    DeviceSlot slot = SlotOf(c.Model);
    slot.OutputMode = c.OutputMode;
    slot.Out1Kind = c.Out1Kind;
    slot.Out2Kind = c.Out2Kind;
    const OutputsDisplay d = BuildOutputsDisplay(slot, false);
    EXPECT_EQ(d.Out1.Shown, c.Out1);
    EXPECT_EQ(d.Out2.Shown, c.Out2);
    EXPECT_EQ(d.Alarm1Shown, c.Alarm1);
    EXPECT_EQ(d.Alarm2Shown, c.Alarm2);
    EXPECT_EQ(d.Alarm3Shown, c.Alarm3);
    EXPECT_EQ(d.Out1.LabelColour, c.Out1Label);
    EXPECT_EQ(d.Out1.GaugeColour, c.Out1Gauge);
}

constexpr Rgb kRed = colour::kRed, kBlue = colour::kBlue, kFuchsia = colour::kFuchsia, kSky = colour::kSkyBlue;

// The model A rows show output 1 and alarms 1 and 2. Model B shows both outputs in modes 2 and 3,
// but only output 1 and all three alarms in modes 0 and 1. On model C, an output of kind 2 is
// hidden and its alarm is shown instead. COut1Alarm has the same mode as CHeatCool yet gets blue
// colours, so the output 1 colour does not follow the mode alone.
INSTANTIATE_TEST_SUITE_P(
    Models, OutputVisibility,
    ::testing::Values(OutputsCase{"AHeat", kModelA, 0, 0, 0, true, false, true, true, false, kRed, kFuchsia},
                      OutputsCase{"ACool", kModelA, 1, 0, 0, true, false, true, true, false, kBlue, kSky},
                      OutputsCase{"BHeatCool", kModelB, 2, 0, 0, true, true, true, true, false, kRed, kFuchsia},
                      OutputsCase{"BCoolHeat", kModelB, 3, 0, 0, true, true, true, true, false, kBlue, kSky},
                      OutputsCase{"BHeatOnly", kModelB, 0, 0, 0, true, false, true, true, true, kRed, kFuchsia},
                      OutputsCase{"BCoolOnly", kModelB, 1, 0, 0, true, false, true, true, true, kBlue, kSky},
                      OutputsCase{"CHeatCool", kModelC, 2, 0, 1, true, true, false, false, false, kRed, kFuchsia},
                      OutputsCase{"COut1Alarm", kModelC, 2, 2, 1, false, true, true, false, false, kBlue, kSky},
                      OutputsCase{"COut2Alarm", kModelC, 1, 1, 2, true, false, false, true, false, kBlue, kSky}),
    [](const auto& info) { return std::string(info.param.Name); });

// 655350 is far above the gauge top, so Level is held at 1000, while 456 passes unchanged. In mode
// 2 the output 2 label is blue.
TEST(Outputs, GaugeLevelsStayWithinTheGaugeRange) {
    DeviceSlot slot = SlotOf(kModelB);
    slot.OutputMode = 2;
    slot.Out1Tenths = 655350;  // ten times a wild model A word
    slot.Out2Tenths = 456;
    const OutputsDisplay d = BuildOutputsDisplay(slot, true);
    EXPECT_EQ(d.Out1.Level, 1000);
    EXPECT_EQ(d.Out2.Level, 456);
    EXPECT_EQ(d.Out2.LabelColour, colour::kBlue);
    EXPECT_TRUE(d.FrontPanel);
}

// PvStatus 0x8003 replaces the PV value with "No connect", drawn at factor 8 in the slot and
// centred at factor 14 on the front panel. SV still prints from SvRaw, 1000 becoming "100.0" at
// the default resolution.
TEST(PvSv, StatusTextIsSmallAndCentredOnTheFrontPanel) {
    DeviceSlot slot = SlotOf(kModelB);
    slot.PvStatus = 0x8003;
    slot.SvRaw = 1000;
    const PvSvDisplay d = BuildPvSvDisplay(slot, true);
    EXPECT_EQ(d.PvText, "No connect");
    EXPECT_EQ(d.PvFontFactor, 8);
    EXPECT_TRUE(d.FrontPvCentred);
    EXPECT_EQ(d.FrontPvFontFactor, 14);
    EXPECT_EQ(d.SvText, "100.0");
    EXPECT_TRUE(d.FrontSvShown);
}

// kTenthsRounded rounds tenths to a whole number: 1235 is 123.5 and prints as "124". A value uses
// factor 10 in the slot and 32, right-aligned, on the front panel.
TEST(PvSv, ValueIsRightAlignedInLargeType) {
    DeviceSlot slot = SlotOf(kModelB);
    slot.DecimalPoint = kTenthsRounded;
    slot.PvRaw = 1235;
    const PvSvDisplay d = BuildPvSvDisplay(slot, true);
    EXPECT_EQ(d.PvText, "124");
    EXPECT_EQ(d.PvFontFactor, 10);
    EXPECT_FALSE(d.FrontPvCentred);
    EXPECT_EQ(d.FrontPvFontFactor, 32);
}

// A wanted program status hides both SV texts so the program status can use those fields.
TEST(PvSv, RunningProgramKeepsTheSvFieldsForTheProgramStatus) {
    DeviceSlot slot = SlotOf(kModelC);
    slot.ProgramStatusWanted = 1;
    const PvSvDisplay d = BuildPvSvDisplay(slot, true);
    EXPECT_FALSE(d.SvTextShown);
    EXPECT_FALSE(d.FrontSvShown);
}

// Decimal point 7 is none of the known resolutions, so both texts come out empty.
TEST(PvSv, UnknownResolutionShowsEmptyTexts) {
    DeviceSlot slot = SlotOf(kModelB);
    slot.DecimalPoint = 7;
    slot.PvRaw = 100;
    const PvSvDisplay d = BuildPvSvDisplay(slot, false);
    EXPECT_EQ(d.PvText, "");
    EXPECT_EQ(d.SvText, "");
    EXPECT_FALSE(d.FrontPanel);
}

// With several bits set, the lowest one picks the item: 6 is 4 | 2 and gives item 2, the same as
// the "PV,SV" name. 0 gives item 0, like 8.
TEST(Security, LevelItemFollowsTheLowestLevelBit) {
    EXPECT_EQ(SecurityLevelItem(8), 0);
    EXPECT_EQ(SecurityLevelItem(4), 1);
    EXPECT_EQ(SecurityLevelItem(2), 2);
    EXPECT_EQ(SecurityLevelItem(1), 3);
    EXPECT_EQ(SecurityLevelItem(0), 0);
    EXPECT_EQ(SecurityLevelItem(6), 2);
}

}  // namespace
}  // namespace tx
