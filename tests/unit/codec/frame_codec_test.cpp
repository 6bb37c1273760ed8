/*
 * Tests for the Modbus frame codec: building requests as RTU bytes and as ASCII text, the CRC-16
 * and LRC checks, decoding ASCII answers, and the matchers that accept echoes and search-probe
 * answers. Table cases compare each built request with a hand-written trace of the expected frame.
 * The frame_bytes.h helpers turn those traces into byte vectors. Exception codes are checked
 * against their fixed-width texts.
 */
#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/conversions.h"
#include "core/message_texts.h"
#include "frame_bytes.h"

namespace tx {
namespace {

using test::Ascii;
using test::Bytes;
using test::Hex;
using test::Text;

// One request, with the expected trace for each framing built from the same fields.
struct RequestCase {
    const char* Name;
    int Address, Function, Register, Value;
    const char* Rtu;
    const char* AsciiText;  // without CR LF
};

class BuildRequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(BuildRequestTable, RtuBytesAndAsciiCharacters) {
    const RequestCase& c = GetParam();
    std::array<std::uint8_t, kRequestBufferSize> out{};

    // Filling with 0xEE before each build shows that BuildRequest zeroes the buffer past the
    // frame.
    out.fill(0xEE);
    ASSERT_EQ(BuildRequest(true, c.Address, c.Function, c.Register, c.Value, out.data()), kRtuRequestLength);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + kRtuRequestLength), Hex(c.Rtu));
    EXPECT_EQ(out[kRtuRequestLength], 0);  // the rest of the buffer is cleared

    out.fill(0xEE);
    ASSERT_EQ(BuildRequest(false, c.Address, c.Function, c.Register, c.Value, out.data()), kAsciiRequestLength);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + kAsciiRequestLength), Ascii(c.AsciiText));
    EXPECT_EQ(out[kAsciiRequestLength], 0);
    // The protocol dialog's way of getting the LRC from the text gives the same two characters.
    EXPECT_EQ(ByteToHex(LrcOfHexText(out.data(), 13)), std::string(c.AsciiText + 13, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BuildRequestTable,
    ::testing::Values(
        RequestCase{"RecorderRead", 1, 3, 0x4700, 2, "01 03 47 00 00 02 D0 BF", ":010347000002B3"},
        RequestCase{"SearchProbe", 1, 3, 0x4701, 1, "01 03 47 01 00 01 C1 7E", ":010347010001B3"},
        RequestCase{"Identification", 1, 103, 0x0012, 3, "01 67 00 12 00 03 D4 06", ":01670012000383"},
        RequestCase{"Write", 1, 6, 0x4722, 1, "01 06 47 22 00 01 FC B4", ":0106472200018F"},
        RequestCase{"BroadcastWrite", 0, 6, 0x4710, 5, "00 06 47 10 00 05 5D 69", ":0006471000059E"},
        // Only the low bits of each field are used.
        RequestCase{"WideFields", 0x101, 0x106, 0x14722, 0x10001, "01 06 47 22 00 01 FC B4", ":0106472200018F"},
        RequestCase{"NegativeValue", 1, 6, 0x4700, -100, "01 06 47 00 FF 9C DC E7", ":01064700FF9C17"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Crc16, ModbusCheckValue) {
    const std::string digits = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const std::uint8_t*>(digits.data()), 9), 0x4B37);
    // With no bytes the CRC register keeps its starting value 0xFFFF.
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
}

TEST(LrcOfHexText, RecorderAnswerLrcOverItsFirstSevenBytes) {
    const Bytes answer = Ascii(":010304012C006467");
    // The fifteen characters are ':' and seven byte pairs: 01+03+04+01+2C+00+64 = 0x99, and 0x100
    // - 0x99 = 0x67, the pair that follows.
    EXPECT_EQ(LrcOfHexText(answer.data(), 15), 0x67);
    EXPECT_EQ(LrcOfHexText(answer.data(), 1), 0x00);  // no pair at all
}

TEST(DecodeAsciiAnswer, DecodesTheWholePairsBetweenColonAndCrLf) {
    const Bytes answer = Ascii(":010304012C006467");
    std::array<std::uint8_t, kReceiveBufferSize> out{};
    // The nineteen bytes are ':', sixteen hex digits and CR LF, so the eight decoded bytes end
    // with the LRC 0x67.
    ASSERT_EQ(DecodeAsciiAnswer(answer.data(), static_cast<int>(answer.size()), out.data(), kReceiveBufferSize), 8);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Hex("01 03 04 01 2C 00 64 67"));

    // The last two bytes of the given length are taken as CR LF. Length 4 leaves one digit after
    // ':' and no pair, and length 5 leaves two digits, one byte.
    EXPECT_EQ(DecodeAsciiAnswer(answer.data(), 4, out.data(), kReceiveBufferSize), 0);
    EXPECT_EQ(DecodeAsciiAnswer(answer.data(), 5, out.data(), kReceiveBufferSize), 1);
    EXPECT_EQ(DecodeAsciiAnswer(answer.data(), 0, out.data(), kReceiveBufferSize), 0);
    // Decoding stops at the output capacity, here three bytes.
    EXPECT_EQ(DecodeAsciiAnswer(answer.data(), static_cast<int>(answer.size()), out.data(), 3), 3);
}

TEST(EchoMatches, ComparesAddressFunctionRegisterAndValue) {
    const Bytes request = Hex("01 06 47 22 00 01 FC B4");
    EXPECT_TRUE(EchoMatches(request.data(), 8, request.data(), 8));
    // Only the first six bytes, address through value, are compared, so a six-byte answer is
    // enough.
    EXPECT_TRUE(EchoMatches(request.data(), 8, request.data(), 6));  // the check field is not compared
    EXPECT_FALSE(EchoMatches(request.data(), 8, Hex("01 06 47 22 00 02").data(), 6));  // value low byte
    // A function byte with its high bit set, 0x86 instead of 06, does not match.
    EXPECT_FALSE(EchoMatches(request.data(), 8, Hex("01 86 47 22 00 01").data(), 6));
    EXPECT_FALSE(EchoMatches(request.data(), 8, request.data(), 5));  // too short to compare
    EXPECT_FALSE(EchoMatches(request.data(), 5, request.data(), 8));
}

struct ProbeCase {
    const char* Text;
    int Address;
    bool IsRtu;
    bool Accepted;
};

class ProbeTable : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTable, AddressFunctionThreeAndByteCountTwo) {
    const ProbeCase& c = GetParam();
    EXPECT_EQ(ProbeAnswerMatches(c.Text, c.Address, c.IsRtu), c.Accepted) << c.Text;
}

// ASCII text starts with ':' and RTU text does not. In both, the first three bytes must be the
// given address, function 3 and byte count 2. The check field and the remaining length are not
// examined.
INSTANTIATE_TEST_SUITE_P(Answers, ProbeTable,
                         ::testing::Values(ProbeCase{":010302002AD0", 1, false, true},
                                           ProbeCase{":F70302002AD0", 247, false, true},
                                           ProbeCase{":010302002AD0", 2, false, false},
                                           ProbeCase{":0183027A", 1, false, false},
                                           ProbeCase{"010302002A0000", 1, true, true},  // wrong CRC: accepted
                                           ProbeCase{"0A0302", 10, true, true},         // length not tested
                                           ProbeCase{"010304", 1, true, false},
                                           ProbeCase{"01030", 1, true, false},  // too short
                                           ProbeCase{":01030", 1, false, false}, ProbeCase{"", 1, false, false},
                                           ProbeCase{"", 1, true, false}));

TEST(DeviceSettingEcho, AsciiTextMustEqualTheRequestWithoutCrLf) {
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(false, 1, 6, 0x4722, 1, request.data());
    EXPECT_TRUE(DeviceSettingEchoMatches(":0106472200018F", request.data(), length, false));
    EXPECT_FALSE(DeviceSettingEchoMatches(":0106472200028E", request.data(), length, false));
    // The ASCII echo is compared with the request minus its CR LF, so text still carrying them is
    // rejected.
    EXPECT_FALSE(DeviceSettingEchoMatches(":0106472200018F\r\n", request.data(), length, false));
    EXPECT_FALSE(DeviceSettingEchoMatches("", request.data(), length, false));
}

TEST(DeviceSettingEcho, RtuHexTextMustEchoTheRequestBytes) {
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(true, 1, 6, 0x4722, 1, request.data());
    EXPECT_TRUE(DeviceSettingEchoMatches("010647220001FCB4", request.data(), length, true));
    // At least eight bytes are needed, but the two after the value are not compared, so zeros in
    // place of the CRC pass.
    EXPECT_TRUE(DeviceSettingEchoMatches("01064722000100000000", request.data(), length, true));
    EXPECT_FALSE(DeviceSettingEchoMatches("01064722000100", request.data(), length, true));  // 7 bytes
    EXPECT_FALSE(DeviceSettingEchoMatches("01064722000200B4", request.data(), length, true));
    EXPECT_FALSE(DeviceSettingEchoMatches("01064722000fFCB4", request.data(), length, true));
}

TEST(ExceptionText, ControllerCodesAndEverythingElse) {
    const std::pair<int, const char*> table[] = {
        {1, "illegal function !!!"}, {2, "illegal address  !!!"}, {3, "illegal data     !!!"},
        {4, "illegal command  !!!"}, {11, "illegal frame    !!!"}, {12, "too few data     !!!"},
        {13, "too many data    !!!"}, {14, "illegal ASCII    !!!"}, {0, "Unknow Error     !!!"},
        {5, "Unknow Error     !!!"}, {255, "Unknow Error     !!!"}, {-1, "Unknow Error     !!!"}};
    // Codes 1 to 4 and 11 to 14 have their own texts. Every other code, including 0, 5, 255 and
    // -1, gives the unknown-error text.
    for (const auto& [code, text] : table) EXPECT_STREQ(ExceptionText(code), text) << code;
}

}  // namespace
}  // namespace tx
