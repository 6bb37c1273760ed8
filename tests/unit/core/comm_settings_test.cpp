/*
 * Checks how a serial line setup is packed into one integer word and read back. The cases show the
 * layout: the port number sits from bit 8 up and is shifted out arithmetically, bits 4 to 6 index
 * the baud rate, and bit 7 marks RTU. The low nibble carries the stop bits, data bits and parity.
 * ComposeCommSettingsWord builds a word from dialog positions, DecodeCommSettings writes the
 * fields into a CommSettings, and DefaultCommSettingsWord picks a word from the port-present
 * flags.
 */
#include <gtest/gtest.h>

#include "core/comm_settings.h"

namespace {

struct DecodeCase {
    std::int32_t Word;
    int PortNumber;
    int BaudRate;
    int DataBits;
    int ParityCode;
    int StopBits;
    bool IsRtu;
};

class DecodeCommSettingsTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCommSettingsTest, UnpacksEveryField) {
    const DecodeCase& c = GetParam();
    tx::CommSettings s;
    s.BaudRate = 1;  // a value no word produces, so a field left alone shows
    tx::DecodeCommSettings(c.Word, s);
    EXPECT_EQ(s.PortNumber, c.PortNumber);
    EXPECT_EQ(s.BaudRate, c.BaudRate);
    EXPECT_EQ(s.DataBits, c.DataBits);
    EXPECT_EQ(s.ParityCode, c.ParityCode);
    EXPECT_EQ(s.StopBits, c.StopBits);
    EXPECT_EQ(s.IsRtu, c.IsRtu);
}

// Trace of 690, which is 0x2B2: port 2; baud index 3 gives 19200; bit 7 sets RTU; bit 1 gives
// eight data bits; bit 0 clear means one stop bit; bits 2-3 clear give parity 0. Indices 0 to 4
// map to 2400, 4800, 9600, 19200 and 38400, and indices 5 to 7 leave the rate untouched.
INSTANTIATE_TEST_SUITE_P(
    Words, DecodeCommSettingsTest,
    testing::Values(DecodeCase{292, 1, 9600, 7, 1, 1, false},    // COM1 default line bits
                    DecodeCase{690, 2, 19200, 8, 0, 1, true},    // COM2 19200 8N1 RTU
                    DecodeCase{3364, 13, 9600, 7, 1, 1, false},  // default when no port is present
                    DecodeCase{0x0C4F, 12, 38400, 8, 3, 2, false},
                    DecodeCase{0x0160, 1, 1, 7, 0, 1, false},    // baud index 6 keeps the old rate
                    DecodeCase{0x0150, 1, 1, 7, 0, 1, false},    // baud index 5
                    DecodeCase{-1, -1, 1, 8, 3, 2, true},        // all bits set, arithmetic shift
                    DecodeCase{-256, -1, 2400, 7, 0, 1, false}));

TEST(DecodeCommSettings, HighBaudIndexKeepsAnEarlierRate) {
    tx::CommSettings s;
    tx::DecodeCommSettings(690, s);
    tx::DecodeCommSettings(0x0160, s);
    EXPECT_EQ(s.BaudRate, 19200);
    EXPECT_EQ(s.PortNumber, 1);
}

TEST(ComposeCommSettingsWord, PacksTheDialogPositions) {
    EXPECT_EQ(tx::ComposeCommSettingsWord(2, 3, 0, 1, 0, 1), 690);
    EXPECT_EQ(tx::ComposeCommSettingsWord(1, 2, 1, 0, 0, 0), 292);
    EXPECT_EQ(tx::ComposeCommSettingsWord(12, 4, 2, 1, 1, 1), 12 * 256 + 4 * 16 + 2 * 4 + 2 + 1 + 128);
}

TEST(ComposeCommSettingsWord, RoundTripsThroughDecode) {
    tx::CommSettings s;
    tx::DecodeCommSettings(tx::ComposeCommSettingsWord(7, 1, 2, 1, 1, 0), s);
    EXPECT_EQ(s.PortNumber, 7);
    EXPECT_EQ(s.BaudRate, 4800);
    EXPECT_EQ(s.ParityCode, 2);
    EXPECT_EQ(s.DataBits, 8);
    EXPECT_EQ(s.StopBits, 2);
    EXPECT_FALSE(s.IsRtu);
}

TEST(DefaultCommSettingsWord, TakesTheFirstPresentPort) {
    std::array<bool, tx::kPortCount> present{};
    // With no flag set the word is 13 * 256 + 0x24 = 3364. Otherwise the lowest present number
    // wins, so the port field becomes 12, then 1, then 0 as lower flags are set.
    EXPECT_EQ(tx::DefaultCommSettingsWord(present), 3364);
    present[12] = true;
    EXPECT_EQ(tx::DefaultCommSettingsWord(present), 12 * 256 + 0x24);
    present[3] = true;
    present[1] = true;
    EXPECT_EQ(tx::DefaultCommSettingsWord(present), 292);
    present[0] = true;
    EXPECT_EQ(tx::DefaultCommSettingsWord(present), 0x24);
}

}  // namespace
