// Which frames reach which simulated controller on the line, and what goes back.
#include "sim_test_support.h"

namespace tx::sim::testing {
namespace {

// Uses the bus fixture unchanged.
class SimBusTest : public BusTest {};

// Each frame below is wrong in one respect for its controller: address, framing, baud, check sum,
// letter case, line end, or a read sent to the broadcast address.
TEST_F(SimBusTest, ControllersStaySilentToFramesNotForThem) {
    Make({"addr=1,model=B", "addr=2,model=B,framing=rtu,baud=19200"});
    struct Case { const char* what; Bytes bytes; int baud; };
    Bytes badLrc = Request(false, 1, 3, 0x4700, 2);
    // Index 14 is the second LRC digit of the 17-character ASCII request. Swapping '0' and '1'
    // always changes it.
    badLrc[14] = badLrc[14] == '0' ? '1' : '0';
    Bytes badCrc = Request(true, 2, 3, 0x4700, 2);
    // Index 7 is the high byte of the CRC in the 8-byte RTU request.
    badCrc[7] ^= 0x01;
    const std::vector<Case> cases = {
        {"another address", Request(false, 3, 3, 0x4700, 2), 9600},
        {"RTU frame to the ASCII controller", Request(true, 1, 3, 0x4700, 2), 9600},
        {"ASCII frame to the RTU controller", Request(false, 2, 3, 0x4700, 2), 19200},
        {"wrong baud", Request(false, 1, 3, 0x4700, 2), 19200},
        {"wrong baud, RTU", Request(true, 2, 3, 0x4700, 2), 9600},
        {"unknown baud", Request(false, 1, 3, 0x4700, 2), 0},
        {"bad LRC", badLrc, 9600},
        {"bad CRC", badCrc, 19200},
        {"lower-case hexadecimal", Text(":010347000002b3\r\n"), 9600},
        {"no LF", Text(":010347000002B3\r"), 9600},
        {"broadcast read", Request(false, 0, 3, 0x4700, 2), 9600},
    };
    for (const Case& c : cases) EXPECT_TRUE(Send(c.bytes, c.baud).empty()) << c.what;
    // The same requests sent correctly are still answered, so the silence above came from the
    // faults themselves.
    EXPECT_FALSE(Send(Request(false, 1, 3, 0x4700, 2), 9600).empty());
    EXPECT_FALSE(Send(Request(true, 2, 3, 0x4700, 2), 19200).empty());
}

// every=3 answers requests 3 and 6, and answers=2 answers the first two and then falls silent.
// With both set, only request 2 counts as an nth answer, and that uses up the single answer
// allowed.
TEST_F(SimBusTest, FailingLinesAnswerEveryNthRequestOrFallSilentAfterNAnswers) {
    Make({"addr=1,every=3", "addr=2,answers=2", "addr=3,every=2,answers=1"});
    auto answered = [this](int address) {
        std::string pattern;
        for (int i = 0; i < 7; ++i) pattern += Send(Request(false, address, 3, 0x4700, 2)).empty() ? '.' : 'A';
        return pattern;
    };
    EXPECT_EQ(answered(1), "..A..A.");
    EXPECT_EQ(answered(2), "AA.....");
    EXPECT_EQ(answered(3), ".A.....");
}

TEST_F(SimBusTest, BroadcastWriteIsAppliedByEveryMatchingControllerWithoutAnswer) {
    Make({"addr=1,model=B", "addr=2,model=C", "addr=3,model=B,baud=4800"});
    EXPECT_TRUE(Send(Request(false, 0, 6, 0x4701, 777)).empty());
    EXPECT_EQ(ReadWord(0x4701, 1), 777);
    EXPECT_EQ(ReadWord(0x4701, 2), 777);
    // Peek takes the controller's index in the Make list, so 2 is the third, at 4800 baud, still
    // holding 1000.
    EXPECT_EQ(bus_->Peek(2, 0x4701), 1000) << "the controller at another baud rate did not hear it";
    EXPECT_TRUE(Send(Request(false, 0, 6, 0x472A, kDefaultUnlockCode)).empty());
    // The value carries offset 140 in its high byte and 9 in its low byte.
    EXPECT_TRUE(Send(Request(false, 0, 6, 0x474C, (140 << 8) | 9)).empty());
    EXPECT_EQ(bus_->WithController(0, [](ControllerModel& c) { return c.MemoryByte(140); }), 9)
        << "a broadcast unlock opens the broadcast memory write";
}

TEST_F(SimBusTest, SettingsRegisterAndSynchroniseTakeEffectAfterTheEcho) {
    Make({"addr=1,model=C", "addr=9,model=B", "addr=10,model=A,framing=rtu,baud=2400"});
    const Bytes request = Request(false, 1, 6, 0x470B, 0x0223);  // address 2, 9600 8N1 RTU
    // The echo still leaves from address 1 in ASCII; only afterwards does the controller move to
    // address 2 with RTU, so the next ASCII request to address 1 goes unanswered.
    EXPECT_EQ(Send(request), request) << "echoed in the old framing from the old address";
    EXPECT_TRUE(Send(Request(false, 1, 3, 0x4701, 1)).empty());
    EXPECT_EQ(Ask(true, 2, 3, 0x470B, 1), (Bytes{0x02, 0x03, 0x02, 0x02, 0x23}));

    // 0x0053 asks for address 0 (with baud code 5) and gets exception 3. On register 0x4722 a
    // value of 2 is refused the same way, while 1 is accepted.
    EXPECT_EQ(ExceptionOf(Ask(true, 2, 6, 0x470B, 0x0053)), 3) << "address 0 is refused";
    EXPECT_EQ(ExceptionOf(Ask(true, 2, 6, 0x4722, 2)), 3);
    const Bytes sync = Request(true, 2, 6, 0x4722, 1);
    EXPECT_EQ(Send(sync), sync);
    // Synchronise hands the sender's line settings to the other controllers, with addresses
    // counting on from its own: 2 becomes 3 and 4 for the second and third controllers.
    EXPECT_EQ(bus_->Line(1), (LineSettings{3, 9600, 8, Parity::None, 1, true}));
    EXPECT_EQ(bus_->Line(2), (LineSettings{4, 9600, 8, Parity::None, 1, true}));
    EXPECT_EQ(Ask(true, 4, 3, 0x4701, 1), (Bytes{0x04, 0x03, 0x02, 0x03, 0xE8}));

    // On model B the same register is the alarm 3 down limit: the address stays.
    Make({"addr=1,model=B"});
    // On model B the echo is the same, but the read at address 1 that follows still answers.
    EXPECT_TRUE(IsEcho(Write(0x470B, 0x0223), 0x470B, 0x0223));
    EXPECT_EQ(ReadWord(0x4701), 1000);
}

TEST_F(SimBusTest, GarbageIsSurvivedAndTheNextGoodFrameAnswered) {
    // Both controllers have address 1 but differ in framing and baud, so each frame can reach only
    // one of them.
    Make({"addr=1,model=B", "addr=1,model=B,framing=rtu,baud=19200"});
    Bytes garbage;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        // A fixed linear congruential seed makes the same garbage on every run.
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    const Bytes mixed[] = {Text("::::\r\n\r\n:0103"), Text(":0103470000"), Bytes(200, 'A'), Bytes(300, 0x00),
                           Text(":01034700000\r\n"), Text(":0103\r\n")};
    for (int baud : {9600, 19200}) {
        const bool rtu = baud == 19200;
        Send(garbage, baud);
        for (const Bytes& bytes : mixed) Send(bytes, baud);
        Bytes request = Request(rtu, 1, 3, 0x4701, 1);
        if (!rtu) request.insert(request.begin(), {'x', ':', '0', '1', 'Z'});  // a broken start before it
        EXPECT_EQ(Unframe(Send(request, baud), rtu), (Bytes{1, 3, 2, 0x03, 0xE8})) << "baud " << baud;
    }
    // A frame that arrives byte by byte, and two frames in one chunk.
    const Bytes request = Request(false, 1, 3, 0x4701, 1);
    Bytes answer;
    // A single frame is fed one byte at a time; the answer appears only once the last byte
    // arrives.
    for (std::uint8_t byte : request) {
        const Bytes part = Send(Bytes{byte});
        answer.insert(answer.end(), part.begin(), part.end());
    }
    EXPECT_EQ(Unframe(answer, false), (Bytes{1, 3, 2, 0x03, 0xE8}));
    Bytes two = request;
    two.insert(two.end(), request.begin(), request.end());
    // Feed returns one SimAnswer for each answered frame, so two frames in one chunk give two.
    EXPECT_EQ(bus_->Feed(two.data(), static_cast<int>(two.size()), 9600).size(), 2u);
}

TEST_F(SimBusTest, MalformedRequestsOfTheRightAddressGetTheControllersOwnCodes) {
    Make({"addr=1,model=B"});
    // Five data bytes are one short of a read and give code 12, seven are one too many and give
    // 13, and function 0x10 gives code 1. Each code comes back with 0x80 set on the function.
    EXPECT_EQ(Unframe(Send(Text(":0103470001B4\r\n")), false), (Bytes{1, 0x83, 12})) << "too few data";
    EXPECT_EQ(Unframe(Send(Text(":0103470000010AAA\r\n")), false), (Bytes{1, 0x83, 13})) << "too many data";
    EXPECT_EQ(Unframe(Send(Text(":01104700000A9E\r\n")), false), (Bytes{1, 0x90, 1})) << "unknown function";
}

}  // namespace
}  // namespace tx::sim::testing
