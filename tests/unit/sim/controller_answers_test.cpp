// How a simulated controller answers the registers, values and commands the utility relies on.
#include <set>

#include "sim_test_support.h"

namespace tx::sim::testing {
namespace {

// Inherits BusTest, whose helpers build controllers from spec strings and send them requests.
class ControllerAnswers : public BusTest {};

// Model A answers the identification request with an exception frame, while B and C return six
// data bytes each; an identification at register 0 is refused with code 2.
TEST_F(ControllerAnswers, IdentificationByModelByteForByte) {
    Make({"addr=1,model=A,framing=rtu", "addr=2,model=B,framing=rtu", "addr=3,model=C,framing=rtu"});
    EXPECT_EQ(Send(Request(true, 1, 0x67, 0x0012, 3)), (Bytes{0x01, 0xE7, 0x01, 0xAA, 0x30}));
    EXPECT_EQ(Ask(true, 2, 0x67, 0x0012, 3), (Bytes{0x02, 0x67, 6, 0x00, 0x02, 0x00, 0x01, 0x03, 0x12}));
    EXPECT_EQ(Ask(true, 3, 0x67, 0x0012, 3), (Bytes{0x03, 0x67, 6, 0x00, 0x02, 0x00, 0x02, 0x02, 0x00}));
    EXPECT_EQ(ExceptionOf(Ask(true, 2, 0x67, 0x0000, 3)), 2);
}

// Both specs use address 1 and differ only in framing; each request is answered in its own framing
// with the same register values.
TEST_F(ControllerAnswers, RecorderReadByteForByteInBothFramings) {
    Make({"addr=1,model=A", "addr=1,model=A,framing=rtu"});
    // Before any time passes the process sits at ambient, 25.0, with SV 100.0.
    EXPECT_EQ(Send(Request(false, 1, 3, 0x4700, 2)), Text(":01030400FA03E813\r\n"));
    EXPECT_EQ(Send(Request(true, 1, 3, 0x4700, 2)), (Bytes{0x01, 0x03, 0x04, 0x00, 0xFA, 0x03, 0xE8, 0xDA, 0xBC}));
}

// Every model must answer the shared blocks plus the blocks of its own model (A at address 1, B
// and C at 2 and 3). Each answer is three header bytes plus two bytes per register, with function
// 3 and no exception.
TEST_F(ControllerAnswers, PollAndParameterReadsAnswerOnEveryModel) {
    struct Block { int reg, count; };
    const std::vector<Block> common = {{0x4701, 7}, {0x4708, 8}, {0x4710, 8}, {0x4718, 8}, {0x4762, 5}, {0x4701, 1}};
    const std::vector<Block> modelA = {{0x470F, 2}, {0x4728, 4}, {0x4700, 2}, {0x4718, 8}, {0x471C, 3},
                                       {0x4733, 1}, {0x4731, 1}, {0x4720, 8}, {0x472F, 1}};
    const std::vector<Block> modelBC = {{0x4724, 2}, {0x4717, 4}, {0x471A, 6}, {0x4700, 4}, {0x4728, 8},
                                        {0x4723, 7}, {0x4751, 1}, {0x4720, 8}, {0x4730, 7}, {0x4737, 2},
                                        {0x474C, 1}, {0x474D, 1}, {0x4767, 100}};
    Make({"addr=1,model=A", "addr=2,model=B", "addr=3,model=C"});
    for (int address = 1; address <= 3; ++address) {
        std::vector<Block> blocks = common;
        const auto& own = address == 1 ? modelA : modelBC;
        blocks.insert(blocks.end(), own.begin(), own.end());
        for (const Block& b : blocks) {
            const Bytes pdu = Read(b.reg, b.count, address);
            ASSERT_EQ(pdu.size(), static_cast<std::size_t>(3 + 2 * b.count))
                << "address " << address << " register " << std::hex << b.reg;
            EXPECT_EQ(pdu[1], 3);
        }
    }
}

// A single register write (function 6) is answered with the exact request bytes, and the new value
// reads back.
TEST_F(ControllerAnswers, WriteIsEchoedAndReadBack) {
    Make({"addr=1,model=A", "addr=2,model=B", "addr=3,model=C"});
    for (int address = 1; address <= 3; ++address) {
        const Bytes request = Request(false, address, 6, 0x4701, 1234);
        EXPECT_EQ(Send(request), request) << "an echo is the request itself";
        EXPECT_EQ(ReadWord(0x4701, address), 1234);
    }
    // Range low is lowered first, since a set value below range low is refused, as the next test
    // shows; 0xFE0C as a signed 16-bit value is -500 and 0xFF38 is -200, in tenths.
    ASSERT_TRUE(IsEcho(Write(0x4705, 0xFE0C, 2), 0x4705, 0xFE0C));  // range low -50.0
    EXPECT_TRUE(IsEcho(Write(0x4701, 0xFF38, 2), 0x4701, 0xFF38));  // -20.0 is signed, and accepted
}

// A set value outside the input's range (range low to range high) is refused with an exception answer, as
// the real controller does, and the old one stays; moving the range moves what is accepted.
TEST_F(ControllerAnswers, SetValueOutsideTheRangeIsRefused) {
    Make({"addr=1,model=A", "addr=2,model=B", "addr=3,model=C"});
    // Range high and range low sit at different registers on model A than on B and C.
    struct Range { int address, high, low; };
    for (const Range& r : {Range{1, 0x4706, 0x4707}, Range{2, 0x4704, 0x4705}, Range{3, 0x4704, 0x4705}}) {
        SCOPED_TRACE("address " + std::to_string(r.address));
        ASSERT_EQ(ReadWord(r.high, r.address), 4000);
        ASSERT_EQ(ReadWord(r.low, r.address), 0);
        // 4001 is one tenth above the range high of 4000.
        EXPECT_EQ(ExceptionOf(Write(0x4701, 4001, r.address)), 3);
        // 0xFFFF read as signed is -1, one tenth below the range low of 0.
        EXPECT_EQ(ExceptionOf(Write(0x4701, 0xFFFF, r.address)), 3) << "-0.1";
        // 1000 is the set value the controller starts with.
        EXPECT_EQ(ReadWord(0x4701, r.address), 1000) << "the refused value was not taken";
        EXPECT_TRUE(IsEcho(Write(0x4701, 4000, r.address), 0x4701, 4000));
        EXPECT_TRUE(IsEcho(Write(0x4701, 0, r.address), 0x4701, 0));
        // Raising range high to 5000 lets 4500 in; raising range low to 300 then shuts out 299.
        ASSERT_TRUE(IsEcho(Write(r.high, 5000, r.address), r.high, 5000));
        EXPECT_TRUE(IsEcho(Write(0x4701, 4500, r.address), 0x4701, 4500));
        ASSERT_TRUE(IsEcho(Write(r.low, 300, r.address), r.low, 300));
        EXPECT_EQ(ExceptionOf(Write(0x4701, 299, r.address)), 3);
    }
}

// Exception 2 is an unknown register, 3 a value or count the controller refuses, 1 an unknown
// function; the first two are checked byte for byte in RTU.
TEST_F(ControllerAnswers, UnknownRegisterAndRefusedValue) {
    Make({"addr=1,model=A,framing=rtu", "addr=2,model=B"});
    EXPECT_EQ(Send(Request(true, 1, 3, 0x4751, 1)), (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}));
    EXPECT_EQ(Send(Request(true, 1, 6, 0x4711, 7)), (Bytes{0x01, 0x86, 0x03, 0x02, 0x61}));
    EXPECT_EQ(ExceptionOf(Read(0x4000, 1, 2)), 2);
    EXPECT_EQ(ExceptionOf(Read(0x4736, 4, 2)), 2) << "a block that runs into a missing register";
    EXPECT_EQ(ExceptionOf(Write(0x4700, 5, 2)), 2) << "PV is read only";
    EXPECT_EQ(ExceptionOf(Write(0x4720, 14, 2)), 3) << "alarm modes are 0 to 13";
    EXPECT_EQ(ExceptionOf(Write(0x471E, 2, 2)), 3) << "lock codes are 0, 1 and 11";
    EXPECT_TRUE(IsEcho(Write(0x471E, 11, 2), 0x471E, 11));
    EXPECT_EQ(ExceptionOf(Read(0x4700, 0, 2)), 3);
    EXPECT_EQ(ExceptionOf(Ask(false, 2, 0x68, 0x4701, 1)), 1) << "function 104";
}

// The unlock opens exactly the next write: that write uses it up, and any other write in between
// cancels it, while reads do not.
TEST_F(ControllerAnswers, ProtectedRegisterNeedsTheUnlockImmediatelyBefore) {
    Make({"addr=1,model=B"});
    EXPECT_EQ(ExceptionOf(Write(0x4732, 5)), 4) << "RTD offset";
    ASSERT_TRUE(Unlock());
    EXPECT_TRUE(IsEcho(Write(0x4732, 5), 0x4732, 5));
    EXPECT_EQ(ExceptionOf(Write(0x4732, 6)), 4) << "one unlock opens one write";
    ASSERT_TRUE(Unlock());
    ASSERT_TRUE(IsEcho(Write(0x4701, 900), 0x4701, 900));
    EXPECT_EQ(ExceptionOf(Write(0x4732, 6)), 4) << "another write came between";
    ASSERT_TRUE(Unlock());
    ASSERT_GE(ReadWord(0x4700), 0);
    EXPECT_TRUE(IsEcho(Write(0x4732, 6), 0x4732, 6)) << "reads leave the unlock in place";
    EXPECT_EQ(ExceptionOf(Write(0x472A, 0x1234)), 3) << "a wrong unlock code";
    EXPECT_EQ(ReadWord(0x472A), 0x0312) << "the unlock register reads the firmware version";
    EXPECT_TRUE(IsEcho(Write(0x471D, 7), 0x471D, 7)) << "the PV offset needs no unlock";
}

// The second Make argument replaces the unlock code, so the default code is refused with 3 and the
// configured one opens the protected write.
TEST_F(ControllerAnswers, UnlockCodeIsASetting) {
    Make({"addr=1,model=A"}, 0x1234);
    EXPECT_EQ(ExceptionOf(Write(0x471B, kDefaultUnlockCode)), 3);
    EXPECT_TRUE(IsEcho(Write(0x471B, 0x1234), 0x471B, 0x1234));
    EXPECT_TRUE(IsEcho(Write(0x4721, 0xFFF6), 0x4721, 0xFFF6)) << "RTD offset after the unlock";
}

// Each read of 0x474C returns one byte of parameter memory, its index in the high byte and the
// value in the low byte; 256 reads visit every index once.
TEST_F(ControllerAnswers, ParameterMemoryStreamAndByteWrites) {
    Make({"addr=1,model=B"});
    ASSERT_TRUE(IsEcho(Write(0x4701, 0x0456), 0x4701, 0x0456));
    std::vector<int> image(256, -1);
    for (int i = 0; i < 256; ++i) {
        const int word = ReadWord(0x474C);
        ASSERT_GE(word, 0);
        EXPECT_EQ(image[static_cast<std::size_t>(word >> 8)], -1) << "each index once in 256 reads";
        image[static_cast<std::size_t>(word >> 8)] = word & 0xFF;
    }
    EXPECT_EQ(image[24], 0x04);  // the set value, high byte first
    EXPECT_EQ(image[25], 0x56);
    EXPECT_EQ(image[12] & 1, 1) << "status byte: communication write on";

    // A stream write carries index and value the same way, and each one needs its own unlock.
    EXPECT_EQ(ExceptionOf(Write(0x474C, (130 << 8) | 0x5A)), 4) << "memory writes are protected";
    ASSERT_TRUE(Unlock());
    ASSERT_TRUE(IsEcho(Write(0x474C, (130 << 8) | 0x5A), 0x474C, (130 << 8) | 0x5A));
    ASSERT_TRUE(Unlock());
    ASSERT_TRUE(IsEcho(Write(0x474C, (15 << 8) | 2), 0x474C, (15 << 8) | 2));
    // Writing memory byte 15 changes the control method register as well.
    EXPECT_EQ(ReadWord(0x4719), 2) << "byte 15 is the control method";
    int found = -1;
    for (int i = 0; i < 256; ++i) {
        const int word = ReadWord(0x474C);
        if ((word >> 8) == 130) found = word & 0xFF;
    }
    EXPECT_EQ(found, 0x5A);
}

TEST_F(ControllerAnswers, RampSoakProgramRegistersAndMemoryStream) {
    Make({"addr=1,model=C"});
    // Fills all 153 program registers from 0x4767; offset 25 gets -100 (0xFF9C), offset 26 gets
    // 30, offset 0 gets 3 and the rest 0.
    for (int n = 0; n < 153; ++n) {
        const int reg = 0x4767 + n;
        const int value = n == 25 ? 0xFF9C : (n == 26 ? 30 : (n == 0 ? 3 : 0));
        ASSERT_TRUE(IsEcho(Write(reg, value), reg, value)) << std::hex << reg;
    }
    // 0x4781 is offset 26, a step time; 0x4778 is offset 17, a link.
    EXPECT_EQ(ExceptionOf(Write(0x4781, 901)), 3) << "a step takes at most 900 minutes";
    EXPECT_EQ(ExceptionOf(Write(0x4778, 9)), 3) << "links are 0 to 8";
    EXPECT_EQ(ExceptionOf(Read(0x4800)), 2);
    Bytes ramp(256);
    for (int i = 0; i < 256; ++i) {
        const int word = ReadWord(0x474D);
        ramp[static_cast<std::size_t>(word >> 8)] = static_cast<std::uint8_t>(word & 0xFF);
    }
    // The ramp/soak stream begins with offsets 25 and 26, each high byte first.
    EXPECT_EQ(Bytes(ramp.begin(), ramp.begin() + 4), (Bytes{0xFF, 0x9C, 0x00, 0x1E}));
    EXPECT_EQ(ExceptionOf(Write(0x474D, 0)), 2) << "the ramp/soak memory is read through the stream only";
    bool startPatternSeen = false;
    for (int i = 0; i < 256; ++i) {
        const int word = ReadWord(0x474C);
        // Index 231 comes up once in 256 reads, so the flag ends up with its only value.
        if ((word >> 8) == 231) startPatternSeen = (word & 0xFF) == 3;
    }
    EXPECT_TRUE(startPatternSeen) << "parameter memory byte 231 holds the start pattern";
}

TEST_F(ControllerAnswers, ModelCSecurityLevelsAndKeys) {
    // 0x4751 reads the level shifted left by 3 with the enabled keys in the low three bits; keys=7
    // enables three keys and level=1 starts it locked.
    Make({"addr=1,model=C,keys=7,level=1,key1=A1B2"});
    EXPECT_EQ(ReadWord(0x4751), (1 << 3) | 7);
    // Seven bytes are the header plus the two words of PV and SV.
    EXPECT_EQ(Read(0x4700, 2).size(), 7u) << "PV and SV stay readable";
    EXPECT_GE(ReadWord(0x4728), 0);
    EXPECT_EQ(ExceptionOf(Read(0x4720, 8)), 4);
    EXPECT_EQ(ExceptionOf(Write(0x4701, 500)), 4);

    // Writing a key that matches changes the level: key 1 at 0x106B gives 8, the value 0x2222 at
    // 0x106C gives 4.
    ASSERT_TRUE(IsEcho(Write(0x106B, 0xA1B2), 0x106B, 0xA1B2));
    EXPECT_EQ(ReadWord(0x4751), (8 << 3) | 7) << "the level 1 key unlocks all";
    EXPECT_EQ(Read(0x4720, 8).size(), 19u);
    ASSERT_TRUE(IsEcho(Write(0x106C, 0x2222), 0x106C, 0x2222));
    EXPECT_EQ(ReadWord(0x4751), (4 << 3) | 7);
    EXPECT_TRUE(IsEcho(Write(0x4727, 1), 0x4727, 1)) << "auto-tuning may be written at this level";
    EXPECT_EQ(ExceptionOf(Write(0x4719, 1)), 4);
    ASSERT_TRUE(IsEcho(Write(0x106B, 77), 0x106B, 77));
    EXPECT_EQ(ReadWord(0x4751), (1 << 3) | 7) << "any other value at 0x106B locks all";

    ASSERT_TRUE(IsEcho(Write(0x106F, 0x1234), 0x106F, 0x1234));
    EXPECT_EQ(ReadWord(0x4751), (1 << 3) | 7) << "a wrong key is echoed and changes nothing";
    // Writes to 0x106E through 0x1070 with each key's value disable the keys, leaving the low
    // three bits 0.
    for (int i = 0; i < 3; ++i) {
        const int key = i == 0 ? 0xA1B2 : 0x1111 * (i + 1);
        ASSERT_TRUE(IsEcho(Write(0x106E + i, key), 0x106E + i, key));
    }
    EXPECT_EQ(ReadWord(0x4751), 8 << 3) << "no key left enabled: unlocked";
    EXPECT_EQ(ExceptionOf(Read(0x106E)), 2) << "key registers are write only";
}

// On model B 0x474F is the clear-adjustment command and 0x474E the restore-default command; on
// model A restore is 0x4724, opened by unlock register 0x471B.
TEST_F(ControllerAnswers, RestoreDefaultAndClearAdjustment) {
    Make({"addr=1,model=B", "addr=2,model=A"});
    ASSERT_TRUE(IsEcho(Write(0x4701, 555), 0x4701, 555));
    ASSERT_TRUE(IsEcho(Write(0x471D, 12), 0x471D, 12));
    EXPECT_EQ(ExceptionOf(Write(0x474F, kDefaultUnlockCode)), 4) << "commands need the unlock";
    ASSERT_TRUE(Unlock());
    EXPECT_EQ(ExceptionOf(Write(0x474F, 1)), 3) << "a command carries the unlock code";
    ASSERT_TRUE(Unlock());
    ASSERT_TRUE(IsEcho(Write(0x474F, kDefaultUnlockCode), 0x474F, kDefaultUnlockCode));
    // Clear zeroes the PV offset written above and keeps the set value 555; restore brings the set
    // value back to 1000.
    EXPECT_EQ(ReadWord(0x471D), 0);
    EXPECT_EQ(ReadWord(0x4701), 555) << "clearing the adjustment keeps the settings";
    ASSERT_TRUE(Unlock());
    ASSERT_TRUE(IsEcho(Write(0x474E, kDefaultUnlockCode), 0x474E, kDefaultUnlockCode));
    EXPECT_EQ(ReadWord(0x4701), 1000);

    ASSERT_TRUE(IsEcho(Write(0x4701, 555, 2), 0x4701, 555));
    ASSERT_TRUE(Unlock(2, 0x471B));
    ASSERT_TRUE(IsEcho(Write(0x4724, kDefaultUnlockCode, 2), 0x4724, kDefaultUnlockCode));
    EXPECT_EQ(ReadWord(0x4701, 2), 1000);
}

TEST_F(ControllerAnswers, InputFaultMarker) {
    Make({"addr=1,model=B", "addr=2,model=A,fault=5"});
    // Index 0 is the first controller; PV then reads 0x8000 joined with the fault code, and the
    // fault=5 spec gives address 2 its code from the start.
    bus_->SetInputFault(0, 3);
    EXPECT_EQ(ReadWord(0x4700), 0x8003);
    EXPECT_EQ(ReadWord(0x4700, 2), 0x8005);
    EXPECT_EQ(ReadWord(0x472B, 2), 5) << "model A also reports the code in its status register";
    bus_->SetInputFault(0, 0);
    EXPECT_LT(ReadWord(0x4700), 0x8000);
}

// The simulated process runs on the manual clock: output 1 heats while PV is below SV, and the
// lamp bit 0x40 and alarm bit 0x10 of 0x4728 follow.
TEST_F(ControllerAnswers, ProcessFollowsSetValueWithOutputs) {
    Make({"addr=1,model=B"});
    clock_.Advance(1000);
    EXPECT_GT(ReadWord(0x4702), 0) << "output 1 heats while PV is below SV";
    EXPECT_NE(ReadWord(0x4728) & 0x40, 0) << "output 1 lamp";
    EXPECT_NE(ReadWord(0x4728) & 0x10, 0) << "alarm 1 (deviation 5.0) while far below SV";
    clock_.Advance(5 * 60 * 1000);
    // The cast to a signed 16-bit value lets a PV below zero compare correctly.
    const int pv = static_cast<std::int16_t>(ReadWord(0x4700));
    EXPECT_NEAR(pv, 1000, 20);
    EXPECT_EQ(ReadWord(0x4728) & 0x10, 0);
    // Writing 0 to 0x4723 stops control, so the outputs go to 0 and PV cools toward ambient.
    ASSERT_TRUE(IsEcho(Write(0x4723, 0), 0x4723, 0));
    clock_.Advance(1000);
    EXPECT_EQ(ReadWord(0x4702), 0) << "stopped: outputs off";
    clock_.Advance(30 * 60 * 1000);
    EXPECT_LT(static_cast<std::int16_t>(ReadWord(0x4700)), 300) << "and PV drifts back to ambient";
}

TEST_F(ControllerAnswers, RampSoakProgramRuns) {
    Make({"addr=1,model=B"});
    // Control method 3 starts the program; 0x472B then reads 1 while it runs.
    ASSERT_TRUE(IsEcho(Write(0x4719, 3), 0x4719, 3));
    EXPECT_EQ(ReadWord(0x472B), 1);
    EXPECT_NE(ReadWord(0x4717) & 0x20, 0) << "status byte bit 5: a program runs";
    clock_.Advance(5 * 60 * 1000);
    EXPECT_EQ(Read(0x4762, 5), (Bytes{1, 3, 10, 0, 0, 0x01, 0x2C, 0, 5, 0, 0, 0, 0}))
        << "pattern 0 step 0, five minutes (300 s) left";
    // Five minutes into the step the value at 0x472C lies between its start and 800; after fifteen
    // minutes it reaches 800 and 0x4765 reads step 1.
    const int halfway = ReadWord(0x472C);
    EXPECT_GT(halfway, 300);
    EXPECT_LT(halfway, 800);
    clock_.Advance(10 * 60 * 1000);
    EXPECT_EQ(ReadWord(0x472C), 800);
    EXPECT_EQ(ReadWord(0x4765), 1);
    // After thirty-five minutes the program has ended: 0x472B is 0 and 0x4723 shows 2.
    clock_.Advance(20 * 60 * 1000);
    EXPECT_EQ(ReadWord(0x472B), 0);
    EXPECT_EQ(ReadWord(0x4723), 2) << "the program ended: Stop Program";
}

}  // namespace
}  // namespace tx::sim::testing
