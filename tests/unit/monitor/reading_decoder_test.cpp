// The pure decoders: a reading before, a poll step and its answer's words give the reading after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/security_level.h"
#include "monitor/reading_decoder.h"

namespace tx {
namespace {

// Every case starts from a reading that sets only the model and the security level bits, so each
// expected reading differs from Before only by what Changes writes. The default of 8 is the level
// SecurityLevelName names "Unlock All"; model C rows pass 0, 1 or 2 to test the first security
// read and the restricted levels.
ControllerReading Of(ModelCode model, int levelBits = 8) {
    ControllerReading r;
    r.Model = model;
    r.SecurityLevelBits = levelBits;
    return r;
}

// One table row. A null Changes means the answer must leave Before exactly as it was, as for the
// unused model A step 7, an unknown model or an empty answer.
struct StepCase {
    const char* Name;
    ControllerReading Before;
    int Step;
    std::vector<int> Words;
    std::function<void(ControllerReading&)> Changes;  // what the answer changes in Before
    bool ParametersChanged = false;
};

class ReadingDecoder : public ::testing::TestWithParam<StepCase> {};

// Compares the whole reading, so a decoder that also writes a field a row does not list fails that
// row.
TEST_P(ReadingDecoder, WordsInReadingOut) {
    const StepCase& c = GetParam();
    ControllerReading expected = c.Before;
    if (c.Changes) c.Changes(expected);
    const StepReading got = DecodeStep(c.Before, c.Step, c.Words);
    EXPECT_EQ(got.Reading, expected);
    EXPECT_EQ(got.ParametersChanged, c.ParametersChanged);
}

// Worked rows: B8 stores the word count before the words, so 5 words give {5, 2, 3725, ...}, and
// B8short pads its missing words with zeros. C1 splits (8 << 3) | 5 into level bits 8 and key bits
// 5. The Cr rows at levels 2 and 1 take PV, SV and the lamps, but not step 3's output word or step
// 2's output kinds.
const StepCase kCases[] = {
    // model A
    {"A1", Of(kModelA), 1, {0x0004, 3}, [](auto& r) { r.OutputMode = 1; }},
    {"A1rounded", Of(kModelA), 1, {0, 2}, [](auto& r) { r.DecimalPoint = kTenthsRounded; }},
    {"A2", Of(kModelA), 2, {230, 1, 0, 0x0003},
     [](auto& r) { r.VoltageRaw = 230; r.AutoTuneState = 1; r.PvStatus = 3; }},
    {"A3", Of(kModelA), 3, {1234, 0x8003}, [](auto& r) { r.PvRaw = 1234; r.SvRaw = 0x8003; }},
    {"A4", Of(kModelA), 4, {1, 2, 1, 0x0320, 0x1220, 0x01FE, 55, 215},
     [](auto& r) {
         // Only the low byte of word 4 is kept, so 0x1220 gives lamps 0x20. Word 6 is stored times
         // ten, so 55 gives 550. Word 5 changes nothing.
         r.OutputMode = 1; r.RunState = 2; r.ComWriteEnabled = 1; r.FirmwareVersion = 0x0320;
         r.LedStatus = 0x20; r.Out1Tenths = 550; r.ColdJunctionRaw = 215; r.ProgramStatusWanted = 0;
     },
     true},
    {"A6", Of(kModelA), 6, {0x10, 0x01, 30}, [](auto& r) { r.LedStatus = 0x10; r.Out1Tenths = 300; }},
    {"A7unused", Of(kModelA), 7, {0x4F}, nullptr},
    // model B
    {"B1rounded", Of(kModelB), 1, {1, 0}, [](auto& r) { r.DecimalPoint = kTenthsRounded; }},
    {"B1eu", Of(kModelB), 1, {2, 0}, [](auto& r) { r.DecimalPoint = 0; }},
    {"B2", Of(kModelB), 2, {0x21, 0, 0, 2},
     [](auto& r) { r.ComWriteEnabled = 1; r.ProgramStatusWanted = 1; r.OutputMode = 2; }},
    {"B3fault", Of(kModelB), 3, {0x8003, 1000, 500, 250},
     [](auto& r) { r.PvRaw = 0x8003; r.PvStatus = 0x8003; r.SvRaw = 1000; r.Out1Tenths = 500; r.Out2Tenths = 250; }},
    {"B5short", Of(kModelB), 5, {845}, [](auto& r) { r.PvRaw = 845; }},
    {"B4", Of(kModelB), 4, {0x44, 0x00, 0x0320, 1, 777, 0, 215, 230},
     [](auto& r) {
         // Model B's step 4 layout differs from model A's: word 0 is the lamps, word 2 the
         // firmware, word 3 the program-status flag, word 4 the program SV, and words 6 and 7 the
         // cold junction and voltage. Words 1 and 5 leave the reading unchanged.
         r.LedStatus = 0x44; r.FirmwareVersion = 0x0320; r.ProgramStatusWanted = 1; r.ProgramSvRaw = 777;
         r.ColdJunctionRaw = 215; r.VoltageRaw = 230;
     },
     true},
    {"B6", Of(kModelB), 6, {1, 0, 0, 0, 1, 0x12, 0x01},
     [](auto& r) { r.RunState = 1; r.AutoTuneState = 1; r.LedStatus = 0x12; }},
    {"B8", Of(kModelB), 8, {2, 3725, 62, 5, 3}, [](auto& r) { r.Program = {5, 2, 3725, 62, 5, 3}; }},
    {"B8short", Of(kModelB), 8, {0, 10}, [](auto& r) { r.Program = {2, 0, 10, 0, 0, 0}; }},
    // model C
    {"C1", Of(kModelC, 0), 1, {(8 << 3) | 5},
     [](auto& r) { r.SecurityLevelBits = 8; r.KeyEnableBits = 5; r.SecurityKnown = true; r.DecimalPoint = 1; }},
    {"C2", Of(kModelC), 2, {2, 0, 0, 0, 0, 1},
     [](auto& r) { r.Out1Kind = 2; r.Out2Kind = 1; r.OutputMode = 2; }},
    {"C3", Of(kModelC), 3, {250, 300, 1000, 0},
     [](auto& r) { r.PvRaw = 250; r.SvRaw = 300; r.Out1Tenths = 1000; }},
    {"C4flagsNotUsed", Of(kModelC), 4, {0x50, 0x00, 0x0101, 0, 0, 0, 0, 0},
     [](auto& r) { r.LedStatus = 0x50; r.FirmwareVersion = 0x0101; }},
    {"C6", Of(kModelC), 6, {2, 0, 0, 0, 0, 0x03}, [](auto& r) { r.RunState = 2; r.LedStatus = 0x03; }},
    {"C7", Of(kModelC), 7, {(1 << 3) | 1},
     [](auto& r) { r.SecurityLevelBits = 1; r.KeyEnableBits = 1; r.SecurityKnown = true; }},
    // model C below "Read All": only PV, SV, the lamps and the security word
    {"Cr2", Of(kModelC, 2), 2, {1, 0, 0, 0, 0, 1}, nullptr},
    {"Cr3", Of(kModelC, 2), 3, {100, 200, 300, 400}, [](auto& r) { r.PvRaw = 100; r.SvRaw = 200; }},
    {"Cr4", Of(kModelC, 2), 4, {0x11}, [](auto& r) { r.LedStatus = 0x11; r.ProgramStatusWanted = 0; }},
    {"Cr6", Of(kModelC, 1), 6, {0x04}, [](auto& r) { r.LedStatus = 0x04; }},
    // nothing known, nothing read
    {"Unknown3", Of(kModelUnknown), 3, {1, 2, 3, 4}, nullptr},
    {"Empty4", Of(kModelB), 4, {}, nullptr},
};

// Names each instance after its row, so a failure reads as
// EveryModelAndStep/ReadingDecoder.WordsInReadingOut/A4. gtest needs these names unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryModelAndStep, ReadingDecoder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReadingDecoderCalibration, ModelAEndsAtStep20ModelsBAndCAtStep21) {
    bool complete = false;
    // Model A's step 20 words: 3 is the output type item, and 12 and 215 are tenths shown as "1.2"
    // and "21.5". 980 is shown whole as a gain, words 4 and 5 are skipped, and 1001 and 7 give
    // TCGain and TCOfs.
    CalibrationDisplay a = DecodeCalibrationStep({}, kModelA, 20, std::vector<int>{3, 12, 980, 215, 0, 0, 1001, 7},
                                                 &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(a.OutputType1Item, 3);
    EXPECT_EQ(a.RTDOfs, "1.2");
    EXPECT_EQ(a.RTDGain, "980");
    EXPECT_EQ(a.ColdJ, "21.5");
    EXPECT_EQ(a.TCGain, "1001");
    EXPECT_EQ(a.TCOfs, "7");
    // For model A, a step 21 returns the display as passed in and reports the block unfinished.
    EXPECT_EQ(DecodeCalibrationStep(a, kModelA, 21, std::vector<int>{1, 2}, &complete), a);
    EXPECT_FALSE(complete);

    // Model C's step 20 layout differs: word 1 is the output 2 item, word 3 the RTD gain, and
    // words 4 and 5 the TC offset and gain.
    CalibrationDisplay c = DecodeCalibrationStep({}, kModelC, 20, std::vector<int>{1, 2, 5, 990, 3, 1002, 200},
                                                 &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(c.OutputType2Item, 2);
    EXPECT_EQ(c.TCOfs, "3");
    EXPECT_EQ(c.TCGain, "1002");
    // Passes c back in so the step 20 fields survive; step 21 only adds the mV offset and gain,
    // which is why RTDGain is still "990".
    c = DecodeCalibrationStep(c, kModelC, 21, std::vector<int>{4, 999}, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(c.mVOfs, "4");
    EXPECT_EQ(c.mVGain, "999");
    EXPECT_EQ(c.RTDGain, "990");
}

// Level bits with more than one bit set take the most restrictive level among them; no bit is Unlock All.
TEST(SecurityLevelNames, OneRuleForEveryValueOfTheLevelBits) {
    const struct {
        int Bits;
        const char* Name;
    } cases[] = {{8, "Unlock All"}, {4, "Read All, SV,AT"}, {2, "PV,SV"}, {1, "All Lock"}, {0, "Unlock All"},
                 {3, "All Lock"},   {6, "PV,SV"},           {12, "Read All, SV,AT"}, {15, "All Lock"}};
    // Worked values: 6 is 4 | 2 and gives "PV,SV", 12 is 8 | 4 and gives "Read All, SV,AT", and 3
    // and 15 both contain bit 1 and give "All Lock".
    for (const auto& c : cases) EXPECT_STREQ(SecurityLevelName(c.Bits), c.Name) << c.Bits;
    // The security word holds the key bits in its low three bits and the level bits above them, so
    // (6 << 3) | 3, which is 51, splits back into 6 and 3.
    EXPECT_EQ(DecodeSecurityWord((6 << 3) | 3).LevelBits, 6);
    EXPECT_EQ(DecodeSecurityWord((6 << 3) | 3).KeyBits, 3);
}

}  // namespace
}  // namespace tx
