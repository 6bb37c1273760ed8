
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "monitor/monitor_answer.h"
#include "recorder/recorder_answer.h"

namespace tx {
namespace {

using test::AppendCrc;
using test::Ascii;
using test::Bytes;
using test::Hex;
using test::WithCrc;

struct Request {
    int Address, Function, Register, Value;
};

constexpr Request kStatusRead{1, 3, 0x4700, 2};
constexpr Request kIdentify{1, 103, 0x0012, 3};
constexpr Request kWriteOne{1, 6, 0x4722, 1};
constexpr Request kBroadcast{0, 6, 0x4710, 5};
constexpr Request kFourRead{1, 3, 0x4700, 4};

struct MonitorCase {
    const char* Name;
    bool IsRtu;
    Request Sent;
    bool Identifying;
    Bytes Answer;
    MonitorVerdict Verdict;
    int ErrorState;
    std::vector<int> Words;
    std::string Text;
};

class MonitorCheckTable : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorCheckTable, OutcomeTextAndWords) {
    const MonitorCase& c = GetParam();
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(c.IsRtu, c.Sent.Address, c.Sent.Function, c.Sent.Register, c.Sent.Value,
                                    request.data());
    const auto sent = request;

    // The answer sits in a buffer of exactly its own size, so any read past what arrived is caught.
    const std::vector<std::uint8_t> received = c.Answer;
    const MonitorAnswer answer = CheckMonitorAnswer(c.IsRtu, c.Sent.Address, c.Identifying, request.data(), length,
                                                    received.data(), static_cast<int>(received.size()));

    EXPECT_EQ(answer.Verdict, c.Verdict);
    EXPECT_EQ(answer.ErrorState, c.ErrorState);
    EXPECT_EQ(MonitorOutcomeText(answer), c.Text);
    EXPECT_EQ(std::vector<int>(answer.Words.begin(), answer.Words.begin() + answer.WordCount), c.Words);
    EXPECT_EQ(request, sent);  // the request stays as sent
    EXPECT_EQ(received, c.Answer);
}

const std::string kReadAddressError = " Read error : illegal address  !!!";

INSTANTIATE_TEST_SUITE_P(
    Answers, MonitorCheckTable,
    ::testing::Values(
        MonitorCase{"RtuRead", true, kStatusRead, false, Hex("01 03 04 01 2C 00 64 3B ED"), MonitorVerdict::Good, 0,
                    {300, 100}, ""},
        MonitorCase{"AsciiRead", false, kStatusRead, false, Ascii(":010304012C006467"), MonitorVerdict::Good, 0,
                    {300, 100}, ""},
        MonitorCase{"RtuReadException", true, kStatusRead, false, Hex("01 83 02 C0 F1"),
                    MonitorVerdict::ReadException, 82, {}, kReadAddressError},
        MonitorCase{"AsciiReadException", false, kStatusRead, false, Ascii(":0183027A"),
                    MonitorVerdict::ReadException, 82, {}, kReadAddressError},
        MonitorCase{"AsciiLowerCaseDigit", false, kStatusRead, false, Ascii(":010304012c006467"),
                    MonitorVerdict::ChecksumError, 81, {}, "Received checksum error !!!"},
        MonitorCase{"RtuWrongCrc", true, kStatusRead, false, Hex("01 03 04 01 2C 00 64 3B EE"),
                    MonitorVerdict::ChecksumError, 81, {}, "Received checksum error !!!"},
        MonitorCase{"RtuOtherAddress", true, kStatusRead, false, WithCrc("02 03 04 01 2C 00 64"),
                    MonitorVerdict::WrongAddress, 0, {}, "Address not correct"},
        MonitorCase{"AsciiOtherAddress", false, kStatusRead, false, Ascii(":020304012C006466"),
                    MonitorVerdict::WrongAddress, 0, {}, "Address not correct"},
        MonitorCase{"AsciiWithoutColon", false, kStatusRead, false, Ascii("010304012C006467"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"RtuIdentification", true, kIdentify, true, WithCrc("01 67 06 00 02 00 01 00 10"),
                    MonitorVerdict::Good, 0, {2, 1, 16}, ""},
        MonitorCase{"RtuIdentifyExceptionIsModelA", true, kIdentify, true, WithCrc("01 E7 01"),
                    MonitorVerdict::ModelA, 0, {}, ""},
        MonitorCase{"AsciiFunction77IsModelAWithoutLrcTest", false, kIdentify, true, Ascii(":01770000"),
                    MonitorVerdict::ModelA, 0, {}, ""},
        MonitorCase{"IdentifyExceptionToARead", true, kStatusRead, false, WithCrc("01 E7 02"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"Function77OutsideIdentification", false, kStatusRead, false, Ascii(":01770000"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"WriteAltException", true, kWriteOne, false, WithCrc("01 E8 03"),
                    MonitorVerdict::WriteException, 82, {}, "Write error : illegal data     !!!"},
        MonitorCase{"UnexpectedFunction", true, kStatusRead, false, WithCrc("01 10 47 00 00 02"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"RtuWriteEcho", true, kWriteOne, false, Hex("01 06 47 22 00 01 FC B4"), MonitorVerdict::Good, 0,
                    {}, ""},
        MonitorCase{"AsciiWriteEcho", false, kWriteOne, false, Ascii(":0106472200018F"), MonitorVerdict::Good, 0,
                    {}, ""},
        MonitorCase{"EchoDiffersInValueLowByte", true, kWriteOne, false, WithCrc("01 06 47 22 00 02"),
                    MonitorVerdict::EchoMismatch, 84, {}, "Writing data compare fail !!!"},
        MonitorCase{"AsciiEchoDiffersInValueLowByte", false, kWriteOne, false, Ascii(":0106472200028E"),
                    MonitorVerdict::EchoMismatch, 84, {}, "Writing data compare fail !!!"},
        MonitorCase{"WriteExceptionNeverEchoes", true, kWriteOne, false, WithCrc("01 86 02"),
                    MonitorVerdict::EchoMismatch, 84, {}, "Writing data compare fail !!!"},
        // Answers to another request: another function, exception bit aside, or another register count.
        MonitorCase{"IdentificationAnswerToARead", false, kStatusRead, false, Ascii(":0167060002000103127A"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"ReadAnswerToTheIdentification", true, kIdentify, true, WithCrc("01 03 06 00 02 00 01 00 10"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"ReadAnswerToAWrite", true, kWriteOne, false, Hex("01 03 04 01 2C 00 64 3B ED"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"WriteEchoToARead", true, kStatusRead, false, WithCrc("01 06 47 00 00 02"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"ReadExceptionToAWrite", true, kWriteOne, false, WithCrc("01 83 02"),
                    MonitorVerdict::UnknownCommand, 82, {}, "Unknow Command   !!!"},
        MonitorCase{"FewerRegistersThanAsked", true, kStatusRead, false, WithCrc("01 03 02 01 2C"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"AsciiFewerRegistersThanAsked", false, kStatusRead, false, Ascii(":010302012CCD"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"MoreRegistersThanAsked", true, kStatusRead, false, WithCrc("01 03 06 01 2C 00 64 00 01"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"IdentificationWithTwoWords", true, kIdentify, true, WithCrc("01 67 04 00 02 00 01"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        // Frames too short for a step.
        MonitorCase{"ByteCountBeyondTheFrame", true, kStatusRead, false, WithCrc("01 03 04 01 2C"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"AsciiByteCountBeyondTheFrame", false, kStatusRead, false, Ascii(":010304012CCB"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"NoByteCount", true, kStatusRead, false, WithCrc("01 03"), MonitorVerdict::FormatError, 80, {},
                    "Rcv format error !!!"},
        MonitorCase{"ExceptionWithoutCode", false, kStatusRead, false, Ascii(":01837C"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"ShortEcho", true, kWriteOne, false, WithCrc("01 06 47 22 00"), MonitorVerdict::EchoMismatch,
                    84, {}, "Writing data compare fail !!!"},
        MonitorCase{"SingleRtuByte", true, kStatusRead, false, Hex("01"), MonitorVerdict::ChecksumError, 81, {},
                    "Received checksum error !!!"},
        MonitorCase{"TwoRtuBytes", true, kStatusRead, false, Hex("01 03"), MonitorVerdict::ChecksumError, 81, {},
                    "Received checksum error !!!"},
        MonitorCase{"AsciiColonOnly", false, kStatusRead, false, Ascii(":"), MonitorVerdict::WrongAddress, 0, {},
                    "Address not correct"},
        MonitorCase{"AsciiLoneColon", false, kStatusRead, false, Hex("3A"), MonitorVerdict::WrongAddress, 0, {},
                    "Address not correct"},
        MonitorCase{"AsciiAddressOnly", false, kStatusRead, false, Ascii(":01"), MonitorVerdict::ChecksumError, 81,
                    {}, "Received checksum error !!!"},
        MonitorCase{"AsciiZeroAddressOnly", false, kBroadcast, false, Ascii(":00"), MonitorVerdict::FormatError, 80,
                    {}, "Rcv format error !!!"},
        MonitorCase{"NothingReceivedInAscii", false, kStatusRead, false, Bytes{}, MonitorVerdict::FormatError, 80,
                    {}, "Rcv format error !!!"},
        // Longer than the request asks, check field good: the values would be read a byte off.
        MonitorCase{"AsciiOneByteBeyondItsCount", false, kFourRead, false, Ascii(":0103080004D204D200F6000052"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"AsciiCharacterBeforeCrLf", false, kStatusRead, false, Ascii(":010304012C0064670"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"RtuIdentificationOneByteLong", true, kIdentify, true, WithCrc("01 67 06 00 02 00 01 00 10 00"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"RtuWriteEchoOneByteLong", true, kWriteOne, false, WithCrc("01 06 47 22 00 01 00"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"},
        MonitorCase{"AsciiWriteEchoOneByteLong", false, kWriteOne, false, Ascii(":010647220001008F"),
                    MonitorVerdict::FormatError, 80, {}, "Rcv format error !!!"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MonitorCheck, WriteAnswersAreMarkedForTheLevelKeyRule) {
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(true, 1, 6, 0x4722, 1, request.data());
    const Bytes mismatch = WithCrc("01 06 47 22 00 09");
    EXPECT_TRUE(CheckMonitorAnswer(true, 1, false, request.data(), length, mismatch.data(), 8).IsWriteAnswer);
    const Bytes badCrc = Hex("01 06 47 22 00 01 FC B5");
    EXPECT_FALSE(CheckMonitorAnswer(true, 1, false, request.data(), length, badCrc.data(), 8).IsWriteAnswer);
    const Bytes read = Hex("01 03 04 01 2C 00 64 3B ED");
    EXPECT_FALSE(CheckMonitorAnswer(true, 1, false, request.data(), length, read.data(), 9).IsWriteAnswer);
}

// Only an answer that names another function or register count is marked as another request's answer;
// a damaged or refused answer to this request is not.
TEST(MonitorCheck, AnswersToAnotherRequestAreMarked) {
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(true, 1, 3, 0x4700, 2, request.data());
    const auto other = [&](const Bytes& answer) {
        return CheckMonitorAnswer(true, 1, false, request.data(), length, answer.data(),
                                  static_cast<int>(answer.size()))
            .OtherRequest;
    };
    EXPECT_TRUE(other(WithCrc("01 67 06 00 02 00 01 00 10")));
    EXPECT_TRUE(other(WithCrc("01 03 02 01 2C")));
    EXPECT_TRUE(other(WithCrc("01 06 47 00 00 02")));
    EXPECT_FALSE(other(Hex("01 03 04 01 2C 00 64 3B ED")));
    EXPECT_FALSE(other(Hex("01 83 02 C0 F1")));
    EXPECT_FALSE(other(Hex("01 03 04 01 2C 00 64 3B EE")));
    EXPECT_FALSE(other(WithCrc("01 03 04 01 2C")));
}

TEST(MonitorCheck, LongestAnswerInTheReceiveBufferKeepsAllItsWords) {
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int length = BuildRequest(true, 1, 3, 0x4700, 47, request.data());
    Bytes answer = Hex("01 03 5E");
    for (int i = 0; i < 47; ++i) answer.insert(answer.end(), {0, static_cast<std::uint8_t>(i)});
    AppendCrc(answer);
    ASSERT_EQ(answer.size(), 99u);
    const MonitorAnswer result = CheckMonitorAnswer(true, 1, false, request.data(), length, answer.data(), 99);
    ASSERT_EQ(result.Verdict, MonitorVerdict::Good);
    ASSERT_EQ(result.WordCount, 47);
    EXPECT_EQ(result.Words[46], 46);
}

struct RecorderCase {
    const char* Name;
    bool IsRtu;
    int Address;
    Bytes Answer;
    int Status;
    int Value;
    std::string Text;
};

class RecorderCheckTable : public ::testing::TestWithParam<RecorderCase> {};

TEST_P(RecorderCheckTable, StatusAndValue) {
    const RecorderCase& c = GetParam();
    const std::vector<std::uint8_t> received = c.Answer;
    const RecorderAnswer answer =
        CheckRecorderAnswer(c.IsRtu, c.Address, received.data(), static_cast<int>(received.size()));
    EXPECT_EQ(answer.StatusCode, c.Status);
    if (c.Status == kRecorderGood) {
        EXPECT_EQ(answer.Value, c.Value);
    } else {
        EXPECT_EQ(RecorderStatusText(answer.StatusCode), c.Text);
    }
    EXPECT_EQ(received, c.Answer);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RecorderCheckTable,
    ::testing::Values(
        RecorderCase{"RtuRead", true, 1, Hex("01 03 04 01 2C 00 64 3B ED"), 0, 300, ""},
        RecorderCase{"AsciiRead", false, 1, Ascii(":010304012C006467"), 0, 300, ""},
        RecorderCase{"NegativeValue", true, 1, WithCrc("01 03 04 FF 9C 00 00"), 0, -100, ""},
        RecorderCase{"AsciiChannelAddress200", false, 200, Ascii(":C80304FF9C006432"), 0, -100, ""},
        RecorderCase{"RtuOtherAddress", true, 1, WithCrc("02 03 04 01 2C 00 64"), 30, 0, " Received data does not match"},
        RecorderCase{"RtuOtherAddressWithWrongCrc", true, 1, Hex("02 03 04 01 2C 00 64 00 00"), 32, 0,
                     "Received checksum error !!!"},
        RecorderCase{"AsciiOtherAddress", false, 1, Ascii(":020304012C006466"), 30, 0,
                     " Received data does not match"},
        RecorderCase{"AsciiWithoutColon", false, 1, Ascii("010304012C006467"), 30, 0,
                     " Received data does not match"},
        RecorderCase{"RtuException", true, 1, Hex("01 83 02 C0 F1"), 2, 0, "illegal address  !!!"},
        RecorderCase{"AsciiException", false, 1, Ascii(":0183027A"), 2, 0, "illegal address  !!!"},
        RecorderCase{"ExceptionCodeZeroIsStillAFailure", true, 1, WithCrc("01 83 00"), kRecorderZeroException, 0,
                     "Unknow Error     !!!"},
        RecorderCase{"InputFail", true, 1, WithCrc("01 03 04 80 00 00 00"), 33, 0, " Input unstable or Device fail"},
        RecorderCase{"AsciiInputFail", false, 1, Ascii(":0103048000000078"), 33, 0,
                     " Input unstable or Device fail"},
        RecorderCase{"WriteEcho", true, 1, WithCrc("01 06 47 00 00 02 00"), 30, 0, " Received data does not match"},
        RecorderCase{"AsciiIdentificationAnswer", false, 1, Ascii(":0167060002000103127A"), 30, 0,
                     " Received data does not match"},
        RecorderCase{"OneRegister", true, 1, WithCrc("01 03 02 01 2C 00 00"), 30, 0, " Received data does not match"},
        RecorderCase{"AsciiThreeRegisters", false, 1, Ascii(":010306012C00640001"), 30, 0,
                     " Received data does not match"},
        RecorderCase{"RtuWrongCrc", true, 1, Hex("01 03 04 01 2C 00 64 3B EE"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"AsciiLowerCaseDigit", false, 1, Ascii(":010304012c006467"), 32, 0,
                     "Received checksum error !!!"},
        RecorderCase{"RtuCutShort", true, 1, Hex("01 03 04 01"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"AsciiCutShort", false, 1, Ascii(":010304012C0064"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"AsciiLoneColon", false, 1, Hex("3A"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"SingleRtuByte", true, 1, Hex("01"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"ExceptionMarkerWithoutCode", true, 1, Hex("01 83"), 32, 0, "Received checksum error !!!"},
        RecorderCase{"NothingReceived", true, 1, Bytes{}, 15, 0, "Received data time out error"},
        RecorderCase{"AsciiOneByteBeyondTheFrame", false, 1, Ascii(":010304012C00646700"), 30, 0,
                     " Received data does not match"},
        RecorderCase{"RtuOneByteBeyondTheFrame", true, 1, Hex("01 03 04 01 2C 00 64 3B ED 00"), 30, 0,
                     " Received data does not match"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every length up to a full receive buffer, of noise and of colon-led hexadecimal text, each in a buffer of
// exactly its own size: nothing is read past what arrived, and a good verdict always rests on bytes that did.
TEST(AnswerChecks, AnyLengthAndContentStaysInsideWhatArrived) {
    std::mt19937 random(4100);
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const int requestLength = BuildRequest(false, 1, 3, 0x4700, 2, request.data());
    const char* hex = "0123456789ABCDEF";
    for (int length = 0; length <= kReceiveBufferSize; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint8_t> answer(static_cast<std::size_t>(length));
            for (auto& byte : answer) byte = static_cast<std::uint8_t>(round % 2 == 0 ? random() : hex[random() % 16]);
            if (round % 2 == 1 && length > 0) answer[0] = ':';
            if (round % 4 == 1 && length > 2) {
                answer[1] = '0';
                answer[2] = '1';
            }
            for (const bool isRtu : {false, true}) {
                const MonitorAnswer monitor =
                    CheckMonitorAnswer(isRtu, 1, round % 3 == 0, request.data(), requestLength, answer.data(), length);
                if (monitor.Verdict == MonitorVerdict::Good && !monitor.IsWriteAnswer) {
                    const int bytesArrived = isRtu ? length : (length - 3) / 2;
                    EXPECT_LE(3 + 2 * monitor.WordCount, bytesArrived);
                }
                const RecorderAnswer recorder = CheckRecorderAnswer(isRtu, 1, answer.data(), length);
                if (recorder.StatusCode == kRecorderGood) {
                    EXPECT_GE(length, isRtu ? 9 : 17);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tx
