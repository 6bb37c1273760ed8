// The writes of a parameter download, per model, for a few images: registers and values worked out by
// hand from the image (byte i of the counting image holds i, so the word at offset o is o·256 + o + 1).
#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "parameters/download_plan.h"
#include "transfer_test_support.h"

namespace tx::testing {
namespace {

// Expected model A writes, in order, for a version 3 image on firmware 0x0320; the list has 21
// entries and entry 19, {0x4731, 0x0B}, is the one the lock-step cases drop. Word values follow
// the counting rule. For example, 0x0203 is the word at offset 2: 2·256 + 3.
const std::vector<Write> kModelAWrites = {
    {0x470F, 0x0B}, {0x4710, 0x0C}, {0x4711, 0x0D}, {0x4712, 0x1C}, {0x4713, 0x1E}, {0x470E, 0x1D},
    {0x4715, 0x0E}, {0x4716, 0x0F}, {0x4701, 0x0001}, {0x4702, 0x0203}, {0x4703, 0x0405}, {0x4704, 0x0607},
    {0x4705, 0x0809}, {0x4706, 0x1011}, {0x4707, 0x1213}, {0x4708, 0x1415}, {0x4709, 0x1617}, {0x470A, 0x1819},
    {0x470B, 0x1A1B}, {0x4731, 0x0B}, {0x471A, 0}};

// Expected model C writes when the image is not in manual: 25 entries. Entry 2 carries byte 15 of
// the image unchanged (0x0F), which is why the manual case overwrites only that entry's value.
const std::vector<Write> kModelCWrites = {
    {0x4717, 0x0D}, {0x4718, 0x0E}, {0x4719, 0x0F}, {0x471A, 0x36}, {0x471B, 0x30}, {0x471C, 0x31},
    {0x471F, 0x37}, {0x4720, 0x10}, {0x4721, 0x11}, {0x4701, 0x1819}, {0x4704, 0x1415}, {0x4705, 0x1617},
    {0x4706, 0x0001}, {0x4707, 0x0203}, {0x4708, 0x0405}, {0x4709, 0x0607}, {0x470C, 0x1A1B}, {0x470D, 0x1C1D},
    {0x470E, 0x1E1F}, {0x470F, 0x2021}, {0x4710, 0x2223}, {0x4711, 0x2829}, {0x4712, 0x2A2B}, {0x4713, 0x2425},
    {0x4714, 0x2627}};

// A function rather than a constant because the sixty memory-byte writes are generated. The fixed
// part has 38 entries, so the whole list has 38 + 20 + 40 + 1 = 99 writes. Entry 13 is 0x4704,
// entry 14 is 0x4705 and entry 30 is 0x1017, which are the indices the range cases check.
std::vector<Write> ModelBWrites() {
    std::vector<Write> writes = {
        {0x4717, 0x0D}, {0x4718, 0x0E}, {0x4719, 0x0F}, {0x471A, 0x13}, {0x471B, 0x30}, {0x471C, 0x31},
        {0x471D, 0x32}, {0x471E, 0x0D}, {0x471F, 0x33}, {0x4720, 0x10}, {0x4721, 0x11}, {0x4722, 0x12},
        {0x4701, 0x1819}, {0x4704, 0x1415}, {0x4705, 0x1617}, {0x4706, 0x0001}, {0x4707, 0x0203}, {0x4708, 0x0405},
        {0x4709, 0x0607}, {0x470A, 0x0809}, {0x470B, 0x0A0B}, {0x470C, 0x1A1B}, {0x470D, 0x1C1D}, {0x470E, 0x1E1F},
        {0x470F, 0x2021}, {0x4710, 0x2223}, {0x4711, 0x2829}, {0x4712, 0x2A2B}, {0x4713, 0x2425}, {0x4714, 0x2627},
        {0x1017, 0x34}, {0x1018, 0x6465}, {0x1019, 0x6869}, {0x101A, 0x6A6B}, {0x101B, 0x6C6D}, {0x101C, 0xB3B4},
        {0x101D, 0x6E6F}, {0x101E, 0x7071}};
    // Memory bytes: the index in the high byte, the counting image's byte (the index again) in the low one.
    for (int i = 124; i <= 143; ++i) writes.push_back({0x474C, i * 0x0101});
    // This loop adds 40 writes and the previous one adds 20, which is where the 60 unlocks below
    // come from. For example, i = 124 (0x7C) gives 124 · 0x0101 = 0x7C7C.
    for (int i = 180; i <= 219; ++i) writes.push_back({0x474C, i * 0x0101});
    // The closing write of 0 to 0x4726 comes only after every memory byte.
    writes.push_back({0x4726, 0});
    return writes;
}

// Starts a download the way the menu item does, then lets the bench run it to the end and returns
// the writes in order. Unlocks are counted only when a counter is passed.
std::vector<Write> Download(TransferBench& bench, int* unlocks = nullptr) {
    bench.Transfer.DOWNLOAD1Click(false);
    return bench.RunDownload(unlocks);
}

TEST(DownloadPlan, ModelAWritesItsTwentyOneStepsForAVersion3ImageOnFirmware320) {
    TransferBench bench(kModelA, 0x0320);
    bench.Image = CountingImage(kModelA, 0x0320);
    EXPECT_EQ(Download(bench), kModelAWrites);
}

TEST(DownloadPlan, ModelBUnlocksBeforeEachOfItsSixtyMemoryBytes) {
    TransferBench bench(kModelB, 0x0312);
    bench.Image = CountingImage(kModelB, 0x0312);
    int unlocks = 0;
    EXPECT_EQ(Download(bench, &unlocks), ModelBWrites());
    EXPECT_EQ(unlocks, 60);
}

TEST(DownloadPlan, ModelCLeavesTheOutputLevelsOutUnlessTheImageIsInManual) {
    TransferBench bench(kModelC, 0x0312);
    bench.Image = CountingImage(kModelC, 0x0312);
    EXPECT_EQ(Download(bench), kModelCWrites);

    // Byte 15 set to 2 puts the image in manual. Entry 2 then sends 2, and two output-level writes
    // follow at the end. Their values are the words at offsets 100 and 102: for example, 0x6465 =
    // 100·256 + 101.
    bench.Image.Bytes[15] = 2;  // Manual
    std::vector<Write> manual = kModelCWrites;
    manual[2].Value = 2;
    manual.push_back({0x4702, 0x6465});
    manual.push_back({0x4703, 0x6667});
    EXPECT_EQ(Download(bench), manual);
}

// One lock-step case: the image's major version, the target firmware, and whether the write at
// index 19 is expected.
struct LockStepCase {
    int ImageMajor;
    int TargetFirmware;
    bool Written;
};

class ModelALockStep : public ::testing::TestWithParam<LockStepCase> {};

TEST_P(ModelALockStep, IsWrittenOnlyForAVersion3ImageOnFirmware320OrLater) {
    const LockStepCase c = GetParam();
    TransferBench bench(kModelA, c.TargetFirmware);
    // The major version goes in the high byte of the version word, so 3 becomes 0x0300.
    bench.Image = CountingImage(kModelA, c.ImageMajor << 8);
    std::vector<Write> expected = kModelAWrites;
    // Removes {0x4731, 0x0B} so that every other write must still match in place and in order.
    if (!c.Written) expected.erase(expected.begin() + 19);
    EXPECT_EQ(Download(bench), expected);
}

// Only major 3 on 0x0320 or 0x0400 keeps the step. Firmware 0x0312 is below the bound, and majors
// 2 and 4 miss it on either firmware.
INSTANTIATE_TEST_SUITE_P(Cases, ModelALockStep,
                         ::testing::Values(LockStepCase{3, 0x0320, true}, LockStepCase{3, 0x0400, true},
                                           LockStepCase{3, 0x0312, false}, LockStepCase{2, 0x0320, false},
                                           LockStepCase{4, 0x0400, false}));

// Model B range and extension steps under bit 4 of byte 12.
struct RangeCase {
    int Status;     // byte 12
    int InputType;  // byte 14
    int High;       // word at 20
    int Low;        // word at 22
    int SentHigh;
    int SentLow;
    int SentExtension;  // step 30
};

class ModelBRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ModelBRange, IsClampedOnlyUnderBit4OfTheStatusByte) {
    const RangeCase c = GetParam();
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    // Bytes 12 and 14 and the two words are set after the counting image is built, so every other
    // step keeps its counting value.
    bench.Image.Bytes[12] = static_cast<std::uint8_t>(c.Status);
    bench.Image.Bytes[14] = static_cast<std::uint8_t>(c.InputType);
    // Words sit high byte first: 0x1388 is stored as 0x13 at byte 20 and 0x88 at byte 21.
    bench.Image.Bytes[20] = static_cast<std::uint8_t>(c.High >> 8);
    bench.Image.Bytes[21] = static_cast<std::uint8_t>(c.High & 0xFF);
    bench.Image.Bytes[22] = static_cast<std::uint8_t>(c.Low >> 8);
    bench.Image.Bytes[23] = static_cast<std::uint8_t>(c.Low & 0xFF);
    const std::vector<Write> writes = Download(bench);
    // Clamping changes values but never the number of writes, so the indices below are fixed.
    ASSERT_EQ(writes.size(), 99u);
    EXPECT_EQ(writes[13], (Write{0x4704, c.SentHigh}));
    EXPECT_EQ(writes[14], (Write{0x4705, c.SentLow}));
    EXPECT_EQ(writes[30], (Write{0x1017, c.SentExtension}));
}

// Values are compared as 16-bit patterns. 0xF000 is -4096, 0xFC19 is -999, 0xFC18 is -1000 and
// 0xFF38 is -200 in two's complement. Under bit 4 the low word is held at -999 or above and the
// high word at 9999 or below. Without bit 4 both pass through and the extension step sends 0 for
// input type 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelBRange,
    ::testing::Values(RangeCase{0x10, 0, 0x1388, 0xF000, 0x1388, 0xFC19, 1},   // -4096 sent as -999
                      RangeCase{0x10, 0, 0xFF38, 0xFF38, 9999, 0xFF38, 1},     // -200 stays; 0xFF38 high is 9999
                      RangeCase{0x10, 0, 10000, 0xFC19, 9999, 0xFC19, 1},      // edges: -999 stays
                      RangeCase{0x10, 0, 9999, 0xFC18, 9999, 0xFC19, 1},       // -1000 is clamped
                      RangeCase{0x00, 0, 0xFF38, 0xF000, 0xFF38, 0xF000, 0},   // no bit 4: sent as they are
                      RangeCase{0x00, 13, 0x0100, 0x0000, 0x0100, 0x0000, 0x34},  // linear input: byte 52
                      RangeCase{0x10, 17, 0x0100, 0x0000, 0x0100, 0x0000, 0x34}));

TEST(DownloadPlan, ProgressOfModelBStandsAt515AfterStep50AndTheEndTakesItDown) {
    TransferBench bench(kModelB);
    bench.Image = CountingImage(kModelB, 0x0312);
    bench.Transfer.DOWNLOAD1Click(false);
    EXPECT_TRUE(bench.Transfer.Progress().Visible);
    EXPECT_EQ(bench.Transfer.Progress().Label, "WRITE TO SELECTED DEVICE");
    int index = 0;
    // Fifty-one calls starting from index 0 walk the item index to 51, as if steps 0 to 50 had
    // been sent, feeding the progress bar the model B item count each time.
    for (int step = 0; step <= 50; ++step) {
        index = bench.Transfer.NextItem(index);
        bench.Transfer.TransferProgress(index, bench.Transfer.ItemCount(kModelB));
    }
    EXPECT_EQ(index, 51);
    EXPECT_EQ(bench.Transfer.Progress().Bar, 515);
    // Running the remaining steps must stop the transfer and reset the bar to 0 as well as hide
    // it.
    bench.RunDownload();
    EXPECT_FALSE(bench.Transfer.Running());
    EXPECT_FALSE(bench.Transfer.Progress().Visible);
    EXPECT_EQ(bench.Transfer.Progress().Bar, 0);
}

TEST(DownloadPlan, BuildingAStepTwiceGivesTheSameWrite) {
    const ParameterImage image = CountingImage(kModelB, 0x0312);
    for (int index = 0; index < DownloadStepCount(kModelB); ++index) {
        const DownloadStep first = PlanStep(kModelB, index, image);
        const DownloadStep again = PlanStep(kModelB, index, image);
        EXPECT_EQ(first.Register, again.Register);
        EXPECT_EQ(first.Value, again.Value);
    }
    // Index 99 is one past the last of the 99 steps (0 to 98), and it yields register 0, meaning
    // no write.
    EXPECT_EQ(PlanStep(kModelB, 99, image).Register, 0);  // past the end: nothing
    // An unknown model has no steps at all, so a download of it writes nothing.
    EXPECT_EQ(DownloadStepCount(kModelUnknown), 0);
}

}  // namespace
}  // namespace tx::testing
