#include <gtest/gtest.h>

#include "sim/wire_time.h"

namespace tx::sim {
namespace {

TEST(WireTime, CharacterIsStartDataParityAndStopBits) {
    EXPECT_EQ(CharacterBits(LineSettings{1, 9600, 7, Parity::Even, 1, false}), 10);
    EXPECT_EQ(CharacterBits(LineSettings{1, 9600, 8, Parity::None, 1, true}), 10);
    EXPECT_EQ(CharacterBits(LineSettings{1, 9600, 8, Parity::Odd, 2, true}), 12);
}

struct WireCase {
    int Baud, Bits, Bytes;
    std::int64_t Us;
};

class WireTimeTable : public testing::TestWithParam<WireCase> {};

TEST_P(WireTimeTable, TimeOfTheCharactersAtTheBaudRate) {
    EXPECT_EQ(WireTimeUs(GetParam().Baud, GetParam().Bits, GetParam().Bytes), GetParam().Us);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WireTimeTable,
    testing::Values(WireCase{9600, 10, 17, 17709},    // an ASCII read request, 17.7 ms
                    WireCase{2400, 11, 8, 36667},     // an RTU request at 2400 8E1
                    WireCase{38400, 10, 1, 261},      // rounded up
                    WireCase{19200, 10, 0, 0}, WireCase{0, 10, 5, 0}));

TEST(WireTime, LengthOfARequestOnTheLine) {
    ScannedFrame read;
    read.Count = 6;  // address, function, register, count
    EXPECT_EQ(WireLength(read), 17) << "':', 7 hexadecimal pairs with the LRC, CR LF";
    read.IsRtu = true;
    EXPECT_EQ(WireLength(read), 8);
}

// An ASCII read of one register at 9600 7E1: the request (17 characters) crosses the line, the controller
// takes its 3 ms, then the 15 characters of the answer arrive no faster than the line carries them.
TEST(WireTime, AnswerArrivesAtThePaceOfTheLine) {
    const std::vector<PacedChunk> chunks = PaceAnswer(9600, 10, 17, 3, 15);
    ASSERT_EQ(chunks.size(), 4u);  // 4 characters per 5 ms
    EXPECT_EQ(chunks[0].AtUs, 17709 + 3000 + 4167);
    EXPECT_EQ(chunks[0].Bytes, 4);
    EXPECT_EQ(chunks[2].Bytes, 12);
    EXPECT_EQ(chunks.back().Bytes, 15);
    EXPECT_EQ(chunks.back().AtUs, 17709 + 3000 + 15625);
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        EXPECT_GT(chunks[i].AtUs, chunks[i - 1].AtUs);
        // never faster than the line (each time is rounded up on its own, so allow the microsecond)
        EXPECT_GE(chunks[i].AtUs - chunks[0].AtUs + 1, WireTimeUs(9600, 10, chunks[i].Bytes - chunks[0].Bytes));
    }
}

TEST(WireTime, SlowLineSendsByteByByteAndFastLineAtOnce) {
    const std::vector<PacedChunk> slow = PaceAnswer(2400, 11, 8, 0, 3);  // 4.6 ms a character
    ASSERT_EQ(slow.size(), 3u);
    EXPECT_EQ(slow[0].Bytes, 1);
    EXPECT_EQ(slow[2].AtUs, WireTimeUs(2400, 11, 11));
    const std::vector<PacedChunk> fast = PaceAnswer(38400, 10, 8, 0, 9);
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(fast[0].AtUs, WireTimeUs(38400, 10, 17));
    EXPECT_TRUE(PaceAnswer(9600, 10, 8, 0, 0).empty());
}

}  // namespace
}  // namespace tx::sim
