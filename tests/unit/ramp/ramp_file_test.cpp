// The .R$S table file: its 285 bytes, the round trip, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/ramp_file.h"
#include "ramp_test_support.h"
#include "support/scratch_dir.h"

namespace tx::testing {
namespace {

// The bytes are laid out as follows: eight max steps from offset 0, eight loop counts from 8 and
// eight links from 16. The 64 steps follow from offset 24, four bytes each, as the set-value word
// and then the time word, high byte first. The start pattern is at 280 and four fixed closing
// bytes at 281 to 284.
TEST(RampFile, LayoutOfThe285Bytes) {
    const RampFileBytes bytes = EncodeRampFile(SampleProgram());
    EXPECT_EQ(bytes[0], 0);    // max step of pattern 0
    EXPECT_EQ(bytes[7], 7);    // ... of pattern 7
    EXPECT_EQ(bytes[8 + 3], 3);   // loop count of pattern 3
    EXPECT_EQ(bytes[16 + 7], 8);  // link of pattern 7: program end
    // Step 1: set value -5 (0xFFFB), time 1.
    EXPECT_EQ(std::vector<int>(bytes.begin() + 28, bytes.begin() + 32), (std::vector<int>{0xFF, 0xFB, 0x00, 0x01}));
    EXPECT_EQ(bytes[280], 2);  // start pattern
    EXPECT_EQ(std::vector<int>(bytes.begin() + 281, bytes.end()), (std::vector<int>{0x55, 0xAA, 0x12, 0x34}));
}

TEST(RampFile, RoundTripThroughAFile) {
    test::ScratchDir dir;
    const std::string path = dir.File("PROG.R$S");
    const RampSoakProgram program = SampleProgram();
    ASSERT_TRUE(WriteRampFile(path, program));
    // A written file is exactly 285 bytes and reads back into an equal program.
    EXPECT_EQ(std::filesystem::file_size(path), 285u);
    RampSoakProgram read;
    ASSERT_EQ(ReadRampFile(path, read), RampFileRead::Loaded);
    EXPECT_EQ(read, program);
}

TEST(RampFile, RefusesWhatIsNotATable) {
    const RampFileBytes good = EncodeRampFile(SampleProgram());
    EXPECT_TRUE(DecodeRampFile(good.data(), good.size()));
    // Decoding gives nothing for each of these: a wrong last closing byte, a wrong first closing
    // byte, one byte short, one byte long, or a null buffer.
    for (const std::uint8_t last : {0x00, 0x33, 0x35, 0xFF}) {
        RampFileBytes bad = good;
        bad[284] = last;
        EXPECT_FALSE(DecodeRampFile(bad.data(), bad.size())) << "last byte " << int(last);
    }
    RampFileBytes badFirst = good;
    badFirst[281] = 0x54;
    EXPECT_FALSE(DecodeRampFile(badFirst.data(), badFirst.size()));
    EXPECT_FALSE(DecodeRampFile(good.data(), 284));
    std::vector<std::uint8_t> longer(good.begin(), good.end());
    longer.push_back(0x34);
    EXPECT_FALSE(DecodeRampFile(longer.data(), longer.size()));
    EXPECT_FALSE(DecodeRampFile(nullptr, 285));

    test::ScratchDir dir;
    const std::string path = dir.File("LONG.R$S");
    test::ScratchDir::Write(path, std::string(longer.begin(), longer.end()));
    RampSoakProgram program = SampleProgram();
    // ReadRampFile tells content that is not a table apart from a path that cannot be read, such
    // as a missing file or a folder. In each refused case it leaves the target program unchanged.
    EXPECT_EQ(ReadRampFile(path, program), RampFileRead::NotATable);
    EXPECT_EQ(ReadRampFile(dir.File("none.R$S"), program), RampFileRead::CannotRead);
    EXPECT_EQ(ReadRampFile(dir.Path().string(), program), RampFileRead::CannotRead) << "a folder";
    EXPECT_EQ(program, SampleProgram()) << "a refused file changes nothing";
}

TEST(RampFile, AFailedWriteLeavesWhatWasThere) {
    test::ScratchDir dir;
    // A folder of that name cannot be replaced by a file: nothing of it may be lost.
    const std::string path = dir.File("TAKEN.R$S");
    std::filesystem::create_directory(path);
    test::ScratchDir::Write(path + "/inside", "kept");
    EXPECT_FALSE(WriteRampFile(path, SampleProgram()));
    EXPECT_EQ(test::ScratchDir::Read(path + "/inside"), "kept");
    // After the failed write, the scratch folder holds only the blocking folder, so no temporary
    // file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace tx::testing
