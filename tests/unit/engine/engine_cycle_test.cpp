// The poll cycle as it goes out on the wire: request order for one and two slots, the first frames byte
// for byte, decoded values, and a device without a model letter left out of the pass.
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class EngineCycle : public EngineTest {};

TEST_F(EngineCycle, OneModelBSlotIsIdentifiedThenPolledWithItsParameterBlockOnce) {
    Start(false, {"addr=1,model=B"});
    EXPECT_TRUE(port_.SentBlocks().empty());
    Connect(0, 1);
    EXPECT_EQ(port_.LastSent(), BytesOf(":01670012000383\r\n"));
    EXPECT_EQ(Transact(22), (Strings{
        "@1 id", "@1 r4724x2",                                                      // steps 0, 1
        "@1 r4717x4", "@1 r4700x4", "@1 r4728x8", "@1 r4700x4", "@1 r4723x7", "@1 r4751x1",  // 2 to 7
        "@1 r4720x8", "@1 r4710x8", "@1 r4718x8", "@1 r4708x8", "@1 r4701x7",      // parameter block
        "@1 r4717x4", "@1 r4700x4", "@1 r4728x8", "@1 r4700x4", "@1 r4723x7", "@1 r4751x1",  // next pass
        "@1 r4717x4", "@1 r4700x4", "@1 r4728x8"}));
    EXPECT_EQ(Slot(0).Model, kModelB);
    ASSERT_TRUE(view_.PvSv[0].has_value());
    EXPECT_EQ(view_.PvSv[0]->SvText, "100.0");
    EXPECT_EQ(Slot(0).ExecCount, 23u);  // the 22 answered and the one outstanding
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_EQ(view_.RunLamps[0], colour::kLime);
}

TEST_F(EngineCycle, TwoSlotsInRtuAlternateAtEachStepAndEachIsIdentifiedFirst) {
    Start(true, {"addr=1,model=B", "addr=2,model=C"});
    Connect(0, 1);
    Connect(1, 2);
    EXPECT_EQ(port_.SentBlocks().at(0), (Bytes{0x01, 0x67, 0x00, 0x12, 0x00, 0x03, 0xD4, 0x06}));
    EXPECT_EQ(Transact(18), (Strings{
        "@1 id", "@1 r4724x2", "@1 r4717x4",  // slot 0 identified, then step 2 of the pass
        "@2 id", "@2 r4751x1",                // the pass reaches slot 1: identified first
        "@1 r4717x4", "@2 r471Ax6",            // step 2 again from slot 0
        "@1 r4700x4", "@2 r4700x4", "@1 r4728x8", "@2 r4728x8", "@1 r4700x4", "@2 r4700x4",
        "@1 r4723x7", "@2 r4723x6", "@1 r4751x1", "@2 r4751x1",
        "@1 r4720x8"}));  // the selected slot's parameter block
    EXPECT_EQ(port_.SentBlocks().at(1), (Bytes{0x01, 0x03, 0x47, 0x24, 0x00, 0x02, 0x90, 0xB4}));
    EXPECT_EQ(Slot(0).Model, kModelB);
    EXPECT_EQ(Slot(1).Model, kModelC);
    EXPECT_EQ(view_.Models[1], std::optional<ModelCode>(kModelC));
    ASSERT_TRUE(view_.PvSv[1].has_value());
    EXPECT_EQ(view_.PvSv[1]->SvText, "100.0");
}

TEST_F(EngineCycle, ProgramStatusIsReadOnlyFromSlotsThatReportARunningProgram) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    // The device at address 2 reports a running program (bit 5 of 0x4717, and 0x472B).
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        const std::string what = Describe(request, false);
        if (what == "@2 r4717x4") return ReadAnswer(false, 2, {0x21, 0, 0, 0});
        if (what == "@2 r4728x8") return ReadAnswer(false, 2, {0x44, 1, 0x0320, 1, 1000, 0, 250, 0});
        return std::nullopt;
    };
    Connect(0, 1);
    Connect(1, 2);
    const Strings sent = Transact(40);
    int programReads = 0;
    for (const std::string& s : sent) {
        EXPECT_NE(s, "@1 r4762x5");
        if (s == "@2 r4762x5") ++programReads;
    }
    EXPECT_GE(programReads, 2);
    EXPECT_NE(Slot(1).ProgramStatusWanted, 0);
}

TEST_F(EngineCycle, DeviceWithoutModelLetterIsShownUnknownAndLeftOutWhileTheOtherIsPolled) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    // The controller at address 2 identifies with a first word other than 2.
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, false) == "@2 id") return ReadAnswer(false, 2, {7, 1, 0}, kFunctionIdentify);
        return std::nullopt;
    };
    Connect(0, 1);
    Connect(1, 2);
    const Strings sent = Transact(40);
    int statusReads1 = 0;
    for (std::size_t i = 4; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].rfind("@2", 0), std::string::npos) << "slot 1 polled after it was found unknown: " << sent[i];
        if (sent[i] == "@1 r4700x4") ++statusReads1;
    }
    EXPECT_GE(statusReads1, 4);
    EXPECT_EQ(view_.Models[1], std::optional<ModelCode>(kModelUnknown));
    EXPECT_TRUE(Slot(1).Connected);
    EXPECT_EQ(Slot(1).ErrorCount, 0u);
}

TEST_F(EngineCycle, ModelAIdentificationExceptionMakesModelA) {
    Start(true, {"addr=5,model=A"});
    Connect(0, 5);
    // RTU: the 5-byte exception ends by silence only after the extra period.
    EXPECT_EQ(Transact(3), (Strings{"@5 id", "@5 r470Fx2", "@5 r4728x4"}));
    EXPECT_EQ(Slot(0).Model, kModelA);
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
}

}  // namespace
}  // namespace tx::testing
