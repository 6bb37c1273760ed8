/*
 * Exercises the fault injector that sits between a simulated controller and the bus.
 * ParseFaultOptions turns a comma list of name=value entries into FaultOptions, and BusFaults
 * built from those options rewrites one framed answer per Apply call, in RTU or ASCII framing.
 * Each call returns a FaultedAnswer carrying the bytes to send, a log text, any extra delay and
 * separate noise bytes. Counts tallies what was applied, and a seed makes the whole run
 * repeatable.
 */
#include "sim/bus_faults.h"

#include <gtest/gtest.h>

#include <bit>

#include "link/frame_codec.h"
#include "sim/sim_bus.h"

namespace tx::sim {
namespace {

// The same answer twice, once RTU framed and once ASCII framed; the readdressing check below
// rebuilds its payload from the middle bytes of the RTU one.
const std::vector<std::uint8_t> kRtuAnswer = {0x01, 0x03, 0x04, 0x00, 0xFA, 0x01, 0x2C, 0xDA, 0x4F};
const std::vector<std::uint8_t> kAsciiAnswer = [] {
    const std::string text = ":01030400FA012CD1\r\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}();

// Takes a pointer to one probability member and sets it to 1.0 so that one fault fires on every
// Apply while all others stay off. LateMs 300 and ExceptionCode 6 are the values the late and
// exception checks expect.
FaultOptions Only(double FaultOptions::*kind) {
    FaultOptions options;
    options.*kind = 1.0;
    options.LateMs = 300;
    options.ExceptionCode = 6;
    return options;
}

// Every entry of the full list must land in its own field, the two-part entries as
// value:probability.
TEST(BusFaults, ParsesEveryFaultAndRefusesWhatCannotBeUsed) {
    FaultOptions options;
    std::string error;
    ASSERT_TRUE(ParseFaultOptions(
                    "corrupt=0.01,drop=0.02,truncate=0.03,late=250:0.04,noise=0.05,exception=4:0.06,address=7:0.07,seed=99",
                    options, error))
        << error;
    EXPECT_EQ(options.Corrupt, 0.01);
    EXPECT_EQ(options.Drop, 0.02);
    EXPECT_EQ(options.Truncate, 0.03);
    EXPECT_EQ(options.LateMs, 250);
    EXPECT_EQ(options.Late, 0.04);
    EXPECT_EQ(options.Noise, 0.05);
    EXPECT_EQ(options.ExceptionCode, 4);
    EXPECT_EQ(options.Exception, 0.06);
    EXPECT_EQ(options.OtherAddress, 7);
    EXPECT_EQ(options.Address, 0.07);
    EXPECT_EQ(options.Seed, 99u);

    // Each refused text is one bad form: a probability above 1 or empty, a missing or negative
    // delay, a code or address that does not fit in a byte, a seed that is not a number, an
    // unknown name.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"drop=1.5", "fault drop needs a probability"},       {"corrupt=", "fault corrupt needs a probability"},
        {"late=0.1", "fault late needs MS:P"},                {"late=-5:0.1", "fault late needs MS:P"},
        {"exception=256:0.1", "fault exception needs CODE:P"}, {"seed=x", "fault seed needs a whole number"},
        {"address=2", "fault address needs A:P"},             {"address=256:1", "fault address needs A:P"},
        {"flip=0.1", "unknown fault 'flip'"},
    };
    // Drop is preset to 0.5 so the loop can check that a refused parse leaves the options as they
    // were.
    for (const auto& [text, reason] : refused) {
        FaultOptions kept;
        kept.Drop = 0.5;
        EXPECT_FALSE(ParseFaultOptions(text, kept, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
        EXPECT_EQ(kept.Drop, 0.5) << text;
    }
}

TEST(BusFaults, EachFaultDoesWhatItSays) {
    // Every fault is checked in both framings, because the rebuilt exception and readdressed
    // answers must come out in the framing of the input.
    for (const bool isRtu : {true, false}) {
        const std::vector<std::uint8_t>& answer = isRtu ? kRtuAnswer : kAsciiAnswer;
        SCOPED_TRACE(isRtu ? "rtu" : "ascii");

        EXPECT_TRUE(BusFaults(Only(&FaultOptions::Drop)).Apply(answer, isRtu).Bytes.empty());

        // Truncation must keep a non-empty strict prefix of the answer.
        const FaultedAnswer cut = BusFaults(Only(&FaultOptions::Truncate)).Apply(answer, isRtu);
        ASSERT_FALSE(cut.Bytes.empty());
        EXPECT_LT(cut.Bytes.size(), answer.size());
        EXPECT_TRUE(std::equal(cut.Bytes.begin(), cut.Bytes.end(), answer.begin()));

        // Corruption keeps the length, and the XOR of old and new bytes, counted over the whole
        // answer, must come to exactly one bit.
        const FaultedAnswer flipped = BusFaults(Only(&FaultOptions::Corrupt)).Apply(answer, isRtu);
        ASSERT_EQ(flipped.Bytes.size(), answer.size());
        int bits = 0;
        for (std::size_t i = 0; i < answer.size(); ++i) bits += std::popcount(unsigned(flipped.Bytes[i] ^ answer[i]));
        EXPECT_EQ(bits, 1);

        LineSettings line;
        line.IsRtu = isRtu;
        // The whole answer is replaced by a framed exception answer: the read function with its
        // high bit set, then code 6 from Only. The line still has its default address here.
        EXPECT_EQ(BusFaults(Only(&FaultOptions::Exception)).Apply(answer, isRtu).Bytes, FrameAnswer(line, {0x83, 6}));

        // The payload stays the same and is reframed under address 2, so RTU needs a new checksum.
        FaultOptions other = Only(&FaultOptions::Address);
        other.OtherAddress = 2;
        line.Address = 2;
        const FaultedAnswer readdressed = BusFaults(other).Apply(answer, isRtu);
        EXPECT_EQ(readdressed.Bytes, FrameAnswer(line, {0x03, 0x04, 0x00, 0xFA, 0x01, 0x2C}));
        EXPECT_EQ(readdressed.Log, "address 2");

        // Late and noise leave the bytes as they are: the delay and the noise bytes are reported
        // next to them.
        const FaultedAnswer late = BusFaults(Only(&FaultOptions::Late)).Apply(answer, isRtu);
        EXPECT_EQ(late.Bytes, answer);
        EXPECT_EQ(late.ExtraDelayMs, 300);
        EXPECT_EQ(late.Log, "late 300");

        const FaultedAnswer noisy = BusFaults(Only(&FaultOptions::Noise)).Apply(answer, isRtu);
        EXPECT_EQ(noisy.Bytes, answer);
        EXPECT_GE(noisy.Noise.size(), 1u);
        EXPECT_LE(noisy.Noise.size(), 8u);
    }
}

// Six faults at 0.1 each; address is left off.
TEST(BusFaults, TheSeedDecidesEveryFaultAndTheRatesHold) {
    FaultOptions options;
    std::string error;
    ASSERT_TRUE(ParseFaultOptions("corrupt=0.1,drop=0.1,truncate=0.1,late=100:0.1,noise=0.1,exception=2:0.1,seed=7",
                                  options, error));
    // Two injectors built from seed 7 must make identical choices on every call, and one from seed
    // 8 must differ in the log on more than a tenth of the 10000 answers.
    BusFaults first(options), second(options);
    options.Seed = 8;
    BusFaults other(options);
    int differ = 0;
    for (int i = 0; i < 10000; ++i) {
        const FaultedAnswer a = first.Apply(kRtuAnswer, true);
        const FaultedAnswer b = second.Apply(kRtuAnswer, true);
        ASSERT_EQ(a.Bytes, b.Bytes);
        ASSERT_EQ(a.Noise, b.Noise);
        ASSERT_EQ(a.Log, b.Log);
        differ += other.Apply(kRtuAnswer, true).Log != a.Log;
    }
    EXPECT_GT(differ, 1000);
    const FaultCounts& counts = first.Counts();
    EXPECT_EQ(counts.Answers, 10000);
    // Drop comes first and ends the answer, so the others apply to the 90 % that remain.
    EXPECT_NEAR(counts.Dropped, 1000, 150);
    // 900 is 90 % of 10000 at a rate of 0.1; 150 leaves room for chance.
    for (const std::int64_t n : {counts.Corrupted, counts.Truncated, counts.Late, counts.Noise, counts.Exceptions})
        EXPECT_NEAR(n, 900, 150);
}

}  // namespace
}  // namespace tx::sim
