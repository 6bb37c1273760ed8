// The program's places in the device: decoding what a read brings, the step bytes, and the order of the
// 153 writes.
#include <gtest/gtest.h>

#include "device/access_registers.h"
#include "device/ramp_program.h"
#include "ramp_test_support.h"

namespace tx::testing {
namespace {

// Parameter byte 231 holds the start pattern. Max steps start at 232, loop counts at 240 and links
// at 248, one byte per pattern. In the ramp memory each step takes four bytes, so step 63 begins
// at 252.
TEST(RampProgram, DecodesPatternItemsFromTheParameterMemoryAndStepsFromTheRampMemory) {
    std::array<std::uint8_t, 256> parameters{};
    std::array<std::uint8_t, 256> ramp{};
    parameters[231] = 3;
    for (int p = 0; p < 8; ++p) {
        parameters[static_cast<std::size_t>(232 + p)] = static_cast<std::uint8_t>(p);
        parameters[static_cast<std::size_t>(240 + p)] = static_cast<std::uint8_t>(10 + p);
        parameters[static_cast<std::size_t>(248 + p)] = static_cast<std::uint8_t>(p == 7 ? 8 : p + 1);
    }
    const std::array<std::uint8_t, 8> firstSteps = {0xFF, 0x9C, 0x00, 0x5A, 0x7F, 0xFF, 0x03, 0x84};
    std::copy(firstSteps.begin(), firstSteps.end(), ramp.begin());
    ramp[252] = 0x80;  // step 63: the lowest set value
    const RampSoakProgram program = DecodeProgram(parameters.data(), ramp.data());
    EXPECT_EQ(program.StartPattern, 3);
    EXPECT_EQ(program.MaxStep[5], 5);
    EXPECT_EQ(program.LoopCount[5], 15);
    EXPECT_EQ(program.LinkPattern[7], kProgEndLink);
    EXPECT_EQ(program.SetValue[0], -100) << "0xFF9C is -10.0";
    EXPECT_EQ(program.Time[0], 90);
    EXPECT_EQ(program.SetValue[1], 32767);
    EXPECT_EQ(program.Time[1], 900);
    EXPECT_EQ(program.SetValue[63], -32768);
    // StepBytes rebuilds the 256 ramp bytes from the steps, and here it gives back exactly the
    // bytes that were decoded.
    EXPECT_EQ(StepBytes(program), ramp) << "the steps go back into the same bytes";
}

// Item n goes to register 0x4767 + n. Item 0 is the start pattern, items 1 to 8 the max steps, 9
// to 16 the loop counts and 17 to 24 the links. From 25 on, each step sends its set value and then
// its time: 128 items for 64 steps, so item 152 lands on 0x47FF.
TEST(RampProgram, WriteSends153ItemsAscendingTheSetValueOfAStepBeforeItsTime) {
    const RampSoakProgram program = SampleProgram();
    std::vector<int> values;
    for (int n = 0; n < kRampWriteItems; ++n) {
        const RampWriteItem item = WriteItem(program, n);
        ASSERT_EQ(item.Register, 0x4767 + n);
        values.push_back(item.Value);
    }
    EXPECT_EQ(WriteItem(program, 152).Register, 0x47FF);
    EXPECT_EQ(values[0], 2) << "start pattern";
    EXPECT_EQ(values[1 + 6], 6) << "max step of pattern 6";
    EXPECT_EQ(values[9 + 6], 6) << "loop count of pattern 6";
    EXPECT_EQ(values[17 + 6], 7) << "link of pattern 6";
    EXPECT_EQ(values[25], 5) << "set value of step 0";
    EXPECT_EQ(values[26], 0) << "time of step 0";
    EXPECT_EQ(values[25 + 2 * 9], (-85) & 0xFFFF) << "a negative set value goes as its 16-bit word";
    EXPECT_EQ(values[26 + 2 * 63], 63);
}

// LastStepOf caps a max step at the eight steps of a pattern and gives -1 for a pattern outside 0
// to 7. LinkOf turns any link outside the patterns into the program end, while the write item
// still carries the raw 200.
TEST(RampProgram, ItemsOutOfRangeNeverReachOutsideThePatterns) {
    RampSoakProgram program;
    program.MaxStep[0] = 200;
    program.LinkPattern[0] = 9;
    program.LinkPattern[1] = 255;
    EXPECT_EQ(LastStepOf(program, 0), 7);
    EXPECT_EQ(LinkOf(program, 0), kProgEndLink);
    EXPECT_EQ(LinkOf(program, 1), kProgEndLink);
    EXPECT_EQ(LastStepOf(program, 8), -1);
    EXPECT_EQ(LinkOf(program, -1), kProgEndLink);
    EXPECT_EQ(WriteItem(program, 1).Value, 200) << "the write sends the item as it is";
}

}  // namespace
}  // namespace tx::testing
