// Failed transactions: what is charged, what is shown, what is repeated or dropped, and answers of any
// length and content.
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

// Tests how the monitor engine handles failed transactions: answers from the wrong address, read
// and write exceptions, a write echo that differs, garbled or noisy answers, and a table of
// malformed answers in RTU and ASCII. Each test starts the engine on simulated devices and
// connects slots. It uses override_ to replace the answer to chosen requests; returning nullopt
// leaves the answer to the simulator. After stepping transactions with Transact, it checks the
// error line, the lamp colours, the per-slot error counts, the owner hooks and the engine state.
// WriteRefused and EngineBadAnswer run case tables through the same steps.
class EngineErrors : public EngineTest {};

TEST_F(EngineErrors, AnswerFromAnotherAddressIsRepeatedWithoutCharging) {
    Start(true);
    // Every request gets an identify answer from address 9, so slot 0 at address 1 never hears its
    // own, and the identify request is sent again each time.
    override_ = [](const Bytes&) -> std::optional<Bytes> {
        return ReadAnswer(true, 9, {2, 1, 0x0312}, kFunctionIdentify);
    };
    Connect(0, 1);
    EXPECT_EQ(Transact(3), (Strings{"@1 id", "@1 id", "@1 id"}));
    EXPECT_EQ(view_.ErrorLine, "Address not correct");
    // An answer from another address is shown but not charged to the slot, and the lamp stays
    // lime.
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_EQ(Slot(0).Model, kModelUnknown);
    EXPECT_FALSE(outcomes_.back().Good);
    EXPECT_EQ(view_.RunLamps[0], colour::kLime);
}

TEST_F(EngineErrors, FourthReadExceptionCancelsTheUploadAndMovesOn) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(4);
    // Kept so the end of the test can show the cycle did not simply resume at the next step.
    const int step = State().PollStep;
    char stream[16];
    // The description of a one-register read of model B's memory register, as Describe renders it,
    // so the override can match it.
    std::snprintf(stream, sizeof stream, "@1 r%04Xx1", MemoryRegister(kModelB));
    override_ = [&](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, false) != stream) return std::nullopt;
        return AnswerFrame(false, 1, {0x83, 2});  // the device refuses the memory reads
    };
    ASSERT_TRUE(StartTransfer(TransferKind::Upload));
    // Cleared here so the later check shows the refusal itself asks for the parameters again.
    State().WantParameterRead = false;
    const Strings sent = Transact(5);
    // Whatever was due goes first, then the same memory read four times; the fourth exception ends
    // the upload.
    EXPECT_EQ(sent, (Strings{sent[0], stream, stream, stream, stream}));
    EXPECT_EQ(view_.ErrorLine, " Read error : illegal address  !!!");
    EXPECT_EQ(view_.ErrorLineColour, colour::kRed);
    EXPECT_EQ(view_.RunLamps[0], colour::kRed);
    EXPECT_FALSE(State().UploadRunning);
    EXPECT_FALSE(State().UploadRequested);
    ASSERT_EQ(hooks_.Ends.size(), 1u) << "the upload's owner is told, once";
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Refused);
    EXPECT_EQ(hooks_.Ends[0].second.Reason, "the controller refused it (illegal address)");
    // The read exception counter is reset once the upload is dropped, while the slot keeps all
    // four charges.
    EXPECT_EQ(State().ReadErrorCount, 0);
    EXPECT_TRUE(State().WantParameterRead);
    EXPECT_EQ(Slot(0).ErrorCount, 4u);
    EXPECT_NE(State().PollStep, step + 1) << "the cycle moved on past the interrupted step";
    // The next request is a poll read of the 47xx registers, not another memory read.
    EXPECT_EQ(LastSent().rfind("@1 r47", 0), 0u) << LastSent();
    Transact(1);
    EXPECT_EQ(view_.RunLamps[0], colour::kLime) << "the next good answer";
}

TEST_F(EngineErrors, WriteWhoseEchoDiffersIsDroppedAndTheParametersReadAgain) {
    Start(false, {"addr=1,model=B"});
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        // The device echoes 901 for a write of 900, so the echo does not match the write.
        if (Describe(request, false) == "@1 w4701=900") return Frame(false, 1, 6, 0x4701, 901);
        return std::nullopt;
    };
    Connect(0, 1);
    Transact(3);
    // Cleared so the later check proves the mismatch re-requests the parameter read.
    State().WantParameterRead = false;
    ASSERT_TRUE(QueueWrite(0x4701, 900));
    const Strings sent = Transact(3);
    EXPECT_EQ(sent[1], "@1 w4701=900");
    EXPECT_NE(sent[2], "@1 w4701=900") << "not repeated";
    EXPECT_EQ(view_.ErrorLine, "Writing data compare fail !!!");
    // Unlike a refused write, which is retried three times, a mismatched echo is charged once and
    // dropped at once.
    EXPECT_EQ(Slot(0).ErrorCount, 1u);
    EXPECT_FALSE(State().WritePending);
    EXPECT_TRUE(State().WantParameterRead);
    ASSERT_EQ(hooks_.Ends.size(), 1u);
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Refused);
}

// A controller that refuses a write (exception 0x86) says why: the write error with its reason, counted
// as a write exception and repeated; the fourth refusal in a row drops the write.
struct RefusalCase {
    const char* Name;
    bool Rtu;
    // The exception code byte the device returns; codes the engine has no text for fall back to
    // the "Unknow Error" line.
    int Code;
    const char* Text;
};

class WriteRefused : public EngineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WriteRefused, ShowsTheWriteErrorWithItsReasonUntilTheFourthDropsIt) {
    const RefusalCase& c = GetParam();
    Start(c.Rtu, {"addr=1,model=B"});
    override_ = [&c](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, c.Rtu) != "@1 w4701=900") return std::nullopt;
        // Function 0x86 is the write function with the exception bit set; the code byte follows
        // it.
        return AnswerFrame(c.Rtu, 1, {0x86, static_cast<std::uint8_t>(c.Code)});
    };
    Connect(0, 1);
    Transact(3);
    ASSERT_TRUE(QueueWrite(0x4701, 900));  // queued while a poll read is on the wire
    // The poll read that was on the wire, then the write's first refusal.
    Transact(2);
    EXPECT_EQ(view_.ErrorLine, c.Text);
    EXPECT_EQ(outcomes_.back().Text, c.Text);
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorExceptionAnswer);
    EXPECT_EQ(State().WriteErrorCount, 1);
    EXPECT_TRUE(State().WritePending);
    EXPECT_EQ(LastSent(), "@1 w4701=900") << "repeated";

    // Three more refusals; the fourth drops the write, so the counter is back at 0 and the slot is
    // charged 4 times.
    Transact(3);
    EXPECT_FALSE(State().WritePending) << "dropped after the fourth refusal";
    EXPECT_EQ(State().WriteErrorCount, 0);
    EXPECT_EQ(Slot(0).ErrorCount, 4u);
    EXPECT_NE(LastSent(), "@1 w4701=900");
    ASSERT_EQ(hooks_.Ends.size(), 1u);
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Refused);
}

// The suffix of each instance's name comes from the case's Name.
INSTANTIATE_TEST_SUITE_P(
    Codes, WriteRefused,
    ::testing::Values(RefusalCase{"IllegalDataAscii", false, 3, "Write error : illegal data     !!!"},
                      RefusalCase{"IllegalCommandRtu", true, 4, "Write error : illegal command  !!!"},
                      RefusalCase{"UnknownCodeAscii", false, 99, "Write error : Unknow Error     !!!"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineErrors, OutcomeIsChargedToTheSlotTheRequestWentTo) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Connect(1, 2);
    Transact(8);
    // One garbled answer from address 2, then it answers well again.
    bool garbled = false;
    override_ = [&](const Bytes& request) -> std::optional<Bytes> {
        // Only the first read of the 47xx block from address 2 is garbled; every other request
        // gets the simulator's answer.
        if (garbled || Describe(request, false).rfind("@2 r47", 0) != 0) return std::nullopt;
        garbled = true;
        // A malformed ASCII answer that the engine must reject.
        return BytesOf(":0203020000FF\r\n");
    };
    while (!garbled) Transact(1);
    Transact(1);
    EXPECT_EQ(Slot(1).ErrorCount, 1u);
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_EQ(view_.RunLamps[1], colour::kRed);
    EXPECT_EQ(view_.RunLamps[0], colour::kLime);
    Transact(1);  // the read is repeated and answered
    EXPECT_EQ(view_.RunLamps[1], colour::kLime);
    // The repeated read's good answer turns the lamp back to lime but does not take back the
    // charge.
    EXPECT_EQ(Slot(1).ErrorCount, 1u);
}

// Noise with an LF right after a send ends the request at once; its real answer, still on the way, must
// not be taken for the next request's (with one slot it could be another block of the same length).
TEST_F(EngineErrors, RealAnswerAfterNoiseIsNotTakenByTheNextRequest) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(6);
    ASSERT_TRUE(Waiting());
    const std::size_t sent = port_.SentBlocks().size();
    const std::size_t ended = outcomes_.size();
    // A block of noise ending in LF is delivered while the real answer is still pending in the
    // port.
    Deliver(BytesOf("\x93?\n"));  // the request's real answer is still pending in the port
    ASSERT_EQ(outcomes_.size(), ended + 1);
    EXPECT_EQ(outcomes_.back().ErrorState, kMonitorFormatError);
    EXPECT_TRUE(Waiting());
    // The retry is held until the line is quiet instead of going out at once.
    EXPECT_EQ(port_.SentBlocks().size(), sent) << "the next request waits for a quiet line";

    const std::string asked = LastSent();
    // The held retry takes the request's late real answer, so the retry is never sent and the next
    // request leaves.
    ASSERT_TRUE(port_.Step());  // the real answer arrives: the request's own, taken by its retry held
    ASSERT_EQ(outcomes_.size(), ended + 2);
    EXPECT_TRUE(outcomes_.back().Good);
    ASSERT_EQ(port_.SentBlocks().size(), sent + 1) << "the retry never went out; the next request leaves";
    EXPECT_NE(LastSent(), asked);
    EXPECT_EQ(Slot(0).ErrorCount, 1u);
    Transact(1);
    EXPECT_TRUE(outcomes_.back().Good);

    // Stopped while the line is held: the held request never leaves.
    Deliver(BytesOf("\x93?\n"));
    // With the line held, stopping must keep the held request from ever leaving: no timer fires
    // and no step sends.
    engine_->StopMonitor();
    EXPECT_FALSE(FireTimeout());
    EXPECT_FALSE(port_.Step());
    EXPECT_EQ(port_.SentBlocks().size(), sent + 2);
}

// Answers of any length and content to a read of 4 registers, RTU and ASCII: the outcome is the one
// specified and nothing beyond what arrived, or beyond the kept answer words, is read.
struct BadAnswerCase {
    const char* What;
    bool Rtu;
    Bytes Answer;
    // 0 means a good outcome, for which the error counter is left alone.
    int ErrorState;
    const char* Text;  // error line
};

// Takes a by value and appends b, so the callers' literals are not changed; used to put garbage
// before a good frame.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Appends the CRC-16 low byte first, then the high byte. For example, kGood4's 11 bytes become a
// 13-byte RTU frame.
Bytes WithCrc(Bytes b) {
    const std::uint16_t crc = Crc16(b.data(), static_cast<int>(b.size()));
    b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    b.push_back(static_cast<std::uint8_t>(crc >> 8));
    return b;
}

// The first byte is taken as the address and the rest as the body of an ASCII answer; the input
// must not be empty.
Bytes Ascii(const Bytes& bytesWithoutLrc) {
    return AnswerFrame(false, bytesWithoutLrc[0], Bytes(bytesWithoutLrc.begin() + 1, bytesWithoutLrc.end()));
}

// Address 1, function 3, byte count 8, then four words: 0x00FA = 250, 0x03E8 = 1000, 0 and 0.
const Bytes kGood4 = {1, 3, 8, 0, 250, 3, 232, 0, 0, 0, 0};

std::vector<BadAnswerCase> BadAnswers() {
    const Bytes good = WithCrc(kGood4);
    // The byte count 0xF0 (240) claims more than the 130 bytes sent. The tail is filled with 0x11
    // and has no CRC, so a checksum error is expected.
    Bytes longCount = {1, 3, 0xF0};
    longCount.resize(130, 0x11);
    // The table pairs state 80 with the format text, 81 with the checksum text, 82 with the
    // command or exception texts and 83 with the time-out. An answer from another address ends in
    // state 0 with the address text.
    return {
        {"good", true, good, 0, ""},
        {"truncated", true, Bytes(good.begin(), good.begin() + 6), 81, "Received checksum error !!!"},
        {"one byte", true, {0x01}, 81, "Received checksum error !!!"},
        {"byte count beyond the frame", true, WithCrc({1, 3, 0xFF, 0, 250, 3, 232, 0, 0, 0, 0}), 80,
         "Rcv format error !!!"},
        {"byte count 0xF0, 130 bytes sent", true, longCount, 81, "Received checksum error !!!"},
        // Answers to another request than this read of four registers.
        {"ten words", true, WithCrc({1, 3, 20, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10}), 80,
         "Rcv format error !!!"},
        {"wrong function", true, WithCrc({1, 4, 8, 0, 250, 3, 232, 0, 0, 0, 0}), 82, "Unknow Command   !!!"},
        {"read exception", true, WithCrc({1, 0x83, 3}), 82, " Read error : illegal data     !!!"},
        {"write exception", true, WithCrc({1, 0xE8, 14}), 82, "Unknow Command   !!!"},
        {"unknown exception code", true, WithCrc({1, 0x83, 99}), 82, " Read error : Unknow Error     !!!"},
        {"exception without code", true, WithCrc({1, 0x83}), 80, "Rcv format error !!!"},
        {"garbage before the frame", true, Concat({1, 0x55, 0xAA}, good), 81, "Received checksum error !!!"},
        {"another address", true, WithCrc({7, 3, 8, 0, 250, 3, 232, 0, 0, 0, 0}), 0, "Address not correct"},
        {"nothing", true, {}, 83, "Received data time out error"},
        {"good", false, Ascii(kGood4), 0, ""},
        {"no colon", false, BytesOf("0103080000\r\n"), 80, "Rcv format error !!!"},
        {"colon only", false, BytesOf(":\r\n"), 0, "Address not correct"},
        {"lower-case digits", false, BytesOf(":01030800fa03e8000000000f\r\n"), 81, "Received checksum error !!!"},
        {"odd digit count", false, BytesOf(":0103080\r\n"), 81, "Received checksum error !!!"},
        {"byte count beyond the frame", false, Ascii({1, 3, 0x40, 0, 250}), 80, "Rcv format error !!!"},
        {"120 characters", false, Concat(BytesOf(":0103"), Concat(Bytes(115, 'F'), BytesOf("\r\n"))), 81,
         "Received checksum error !!!"},
        {"no line feed", false, BytesOf(":01030800FA03E80000000009\r"), 83, "Received data time out error"},
        {"read exception", false, Ascii({1, 0x83, 2}), 82, " Read error : illegal address  !!!"},
    };
}

class EngineBadAnswer : public EngineTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(EngineBadAnswer, EndsInTheSpecifiedOutcome) {
    const BadAnswerCase& c = GetParam();
    Start(c.Rtu, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(3);
    // Every case answers this four-register read.
    ASSERT_EQ(LastSent(), "@1 r4700x4");
    silent_ = true;
    const std::size_t before = outcomes_.size();
    // Filled with -1, so any word decoded from a bad answer would show up in word 0.
    State().AnswerWords.fill(-1);
    if (!c.Answer.empty()) Deliver(c.Answer);
    // An incomplete answer ends only by time-out; up to three are fired, and the loop stops as
    // soon as an outcome exists.
    for (int i = 0; i < 3 && outcomes_.size() == before; ++i) FireTimeout();
    ASSERT_EQ(outcomes_.size(), before + 1) << c.What;
    EXPECT_EQ(outcomes_.back().ErrorState, c.ErrorState) << c.What;
    EXPECT_EQ(outcomes_.back().Text, c.Text) << c.What;
    // Only a non-zero error state charges the slot, so the address-mismatch cases leave it at 0.
    EXPECT_EQ(Slot(0).ErrorCount, c.ErrorState == 0 ? 0u : 1u) << c.What;
    // The decoded count never exceeds the kept answer words, even for the ten-word and 130-byte
    // answers.
    EXPECT_LE(State().AnswerWordCount, kMonitorAnswerWords);
    if (c.ErrorState != 0) {
        EXPECT_EQ(State().AnswerWords[0], -1) << c.What << ": nothing of it was decoded";
    }
    EXPECT_TRUE(Waiting()) << "the next request is out";
}

INSTANTIATE_TEST_SUITE_P(Table, EngineBadAnswer, ::testing::ValuesIn(BadAnswers()));

}  // namespace
}  // namespace tx::testing
