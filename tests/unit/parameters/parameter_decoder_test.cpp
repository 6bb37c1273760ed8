// Decoding of the parameter block (read steps 10 to 14) into the buffer, the slot and the panel.
#include <gtest/gtest.h>

#include <string>

#include "device/register_map.h"
#include "parameter_test_support.h"
#include "sim/controller_model.h"

namespace tx {
namespace {

using C = Control;

// --- lock status ---

struct LockCase {
    ModelCode Model;
    int Step;
    int Word;     // lock code, at its place in the step's block
    int WordIndex;
    // Lock status as decoded into the buffer.
    int Buffer;   // decoded lock status
    // Item shown in LockStatus; kNoItem means nothing is selected.
    int Item;     // what LockStatus shows
};

class LockCodes : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockCodes, GiveTheLockStatusItem) {
    const LockCase& c = GetParam();
    SelectedDevice device(c.Model);
    // Eight zero words with only the lock code placed, so any other field decodes as 0.
    std::vector<int> words(8, 0);
    words[static_cast<std::size_t>(c.WordIndex)] = c.Word;
    // Model A's step 10 answer is a single word.
    if (c.Model == kModelA && c.Step == 10) words.resize(1);
    device.Read(c.Step, words);
    // The buffer is filled at step 10, but the control shows only after step 12, so that step is
    // read as well.
    if (c.Step == 10) device.Read(12, std::vector<int>(8, 0));  // LockStatus is shown at step 12
    EXPECT_EQ(device.Buffer.LockStatus, c.Buffer);
    EXPECT_EQ(device.Shown(C::LockStatus).Item, c.Item);
}

// Model A takes its code from step 10: 0, 2 and 4 give 0, 1 and 2, and 15 gives 3, which has no
// item. Model B takes word 6 of step 12: 0, 1 and 11 give 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    ModelsAAndB, LockCodes,
    ::testing::Values(LockCase{kModelA, 10, 0, 0, 0, 0}, LockCase{kModelA, 10, 2, 0, 1, 1},
                      LockCase{kModelA, 10, 4, 0, 2, 2},
                      LockCase{kModelA, 10, 15, 0, 3, kNoItem},  // no such item: no selection
                      LockCase{kModelB, 12, 0, 6, 0, 0}, LockCase{kModelB, 12, 1, 6, 1, 1},
                      LockCase{kModelB, 12, 11, 6, 2, 2}));

TEST(ModelCLockStatus, FollowsTheSecurityLevel) {
    // Levels 8, 4, 2 and 1 give 0, 2, 2 and 1, so levels 4 and 2 share a status.
    EXPECT_EQ(ModelCLockStatus(8), 0);
    EXPECT_EQ(ModelCLockStatus(4), 2);
    EXPECT_EQ(ModelCLockStatus(2), 2);
    EXPECT_EQ(ModelCLockStatus(1), 1);
    // A model C device built with 4 shows the not-SV item after step 12, the item level 2 gave in
    // the enabling tests.
    SelectedDevice device(kModelC, 4);
    device.Read(12, std::vector<int>(8, 0));
    EXPECT_EQ(device.Shown(C::LockStatus).Item, kLockNotSvItem);
}

// --- decimal point and set value ---

struct DecimalCase {
    ModelCode Model;
    // Word 0 of the step named here.
    int InputType;  // model A (step 11), models B and C (step 12)
    int Unit;
    // Word 5 of step 10 for models B and C.
    int DeviceDecimal;  // model B's decimal point register
    int Sv;
    std::string Shown;
};

class DecimalPoints : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalPoints, DecideHowSvIsShown) {
    const DecimalCase& c = GetParam();
    SelectedDevice device(c.Model);
    if (c.Model == kModelA) {
        // Model A reads a one-word step 10, then step 11 with the input type in word 0 and the
        // unit in word 7.
        device.Read(10, {0});
        device.Read(11, {c.InputType, 0, 0, 0, 0, 0, 0, c.Unit});
    } else {
        // Models B and C carry the unit in word 4 and the decimal register in word 5 of step 10,
        // and the input type in word 0 of step 12.
        device.Read(10, {0, 0, 0, 0, c.Unit, c.DeviceDecimal, 1, 0});
        device.Read(11, std::vector<int>(8, 0));
        device.Read(12, {c.InputType, 0, 0, 0, 0, 0, 0, 0});
    }
    device.Read(13, std::vector<int>(8, 0));
    // SV is word 0 of the seven-word step 14.
    device.Read(14, {c.Sv, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(device.Shown(C::SV).Text, c.Shown);
}

// With no decimal point and unit C, tenths are rounded: 2345 reads as 234.5, shown as 235. With EU
// it is shown whole. 0xFF38 is -200, which is -20.0 with one decimal. Model A's input type 12
// gives one decimal and type 0 gives rounding.
INSTANTIATE_TEST_SUITE_P(
    Models, DecimalPoints,
    ::testing::Values(DecimalCase{kModelB, 0, 1, 0, 2345, "235"},   // none with degrees C: tenths rounded
                      DecimalCase{kModelB, 14, 2, 0, 2345, "2345"}, // none with EU
                      DecimalCase{kModelB, 0, 1, 1, 2345, "234.5"},
                      DecimalCase{kModelB, 0, 0, 2, 2345, "23.45"},
                      DecimalCase{kModelA, 12, 1, 0, 2345, "234.5"},
                      DecimalCase{kModelA, 0, 1, 0, 2345, "235"},
                      DecimalCase{kModelB, 0, 1, 1, 0xFF38, "-20.0"},
                      DecimalCase{kModelC, 0, 1, 0, 0xFF38, "-20.0"}));  // model C starts with 1 decimal

// Model C takes its resolution from the Decimal box at step 10, not from word 5. None means
// rounded tenths with unit C and no decimals with EU; an item number is taken as the count of
// decimals.
TEST(ModelCDecimalBox, ChoosesTheResolution) {
    SelectedDevice device(kModelC);
    device.Panel[C::Pointer].Item = 0;  // "None" chosen in the Decimal box
    device.Read(10, {0, 0, 0, 0, 1, 3, 1, 0});  // unit C; the word at the model B decimal point is not used
    EXPECT_EQ(device.Slot().DecimalPoint, kTenthsRounded);

    device.Panel[C::Pointer].Item = 0;
    device.Read(10, {0, 0, 0, 0, 2, 3, 1, 0});  // unit EU
    EXPECT_EQ(device.Slot().DecimalPoint, 0);

    device.Panel[C::Pointer].Item = 2;
    device.Read(10, {0, 0, 0, 0, 1, 3, 1, 0});
    EXPECT_EQ(device.Slot().DecimalPoint, 2);

    // With no item selected, the previous resolution of 2 is kept.
    device.Panel[C::Pointer].Item = kNoItem;  // no choice: the resolution stays
    device.Read(10, {0, 0, 0, 0, 1, 3, 1, 0});
    EXPECT_EQ(device.Slot().DecimalPoint, 2);
}

// --- model C output arrangement ---

struct OutputCase {
    int Out1Kind;
    int Out2Kind;
    int OutputMode;
};

class ModelCOutputs : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ModelCOutputs, GiveTheOutputMode) {
    const OutputCase& c = GetParam();
    SelectedDevice device(kModelC);
    // The output kinds are words 2 and 7 of step 12.
    device.Read(12, {0, 0, c.Out1Kind, 0, 0, 0, 0, c.Out2Kind});
    EXPECT_EQ(device.Slot().Out1Kind, c.Out1Kind);
    EXPECT_EQ(device.Slot().Out2Kind, c.Out2Kind);
    EXPECT_EQ(device.Slot().OutputMode, c.OutputMode);
    EXPECT_EQ(device.Shown(C::Out1Sel).Item, c.Out1Kind);
    EXPECT_EQ(device.Shown(C::Out2Sel).Item, c.Out2Kind);
    EXPECT_EQ(device.Shown(C::HeatCool).Item, c.OutputMode);
}

// Mode 2 when output 2 is of kind 1, mode 1 when output 1 is of kind 1 and output 2 is not, and
// mode 0 when both are of kind 2.
INSTANTIATE_TEST_SUITE_P(Kinds, ModelCOutputs,
                         ::testing::Values(OutputCase{0, 1, 2}, OutputCase{1, 0, 1}, OutputCase{2, 1, 2},
                                           OutputCase{1, 2, 1}, OutputCase{2, 2, 0}));

// --- single values ---

TEST(ParameterDecoder, ModelAKeepsItsWholeOffsetsInTenths) {
    SelectedDevice device(kModelA);
    // Model A's PD offset is word 3 of step 11 and arrives whole: 5 is kept as 50 tenths and shown
    // as "5.0".
    device.Read(11, {12, 0, 20, 5, 0, 1, 0, 1});
    EXPECT_EQ(device.Buffer.PdOffset, 50);
    EXPECT_EQ(device.Shown(C::PDOffset).Text, "5.0");
    device.Read(13, {200, 240, 60, 10, 100, 0, 7, 0});
    EXPECT_EQ(device.Buffer.IOffset, 70);
    EXPECT_EQ(device.Shown(C::IOffset).Text, "7.0");
    EXPECT_EQ(device.Shown(C::Pb).Text, "20.0");
    EXPECT_EQ(device.Shown(C::Ti).Text, "240");
}

TEST(ParameterDecoder, RunStateFourShowsStop) {
    SelectedDevice device(kModelB);
    // Run state is word 3 of step 10; state 4 selects item 0, Stop, once step 12 has been read.
    device.Read(10, {0, 0, 0, 4, 1, 1, 1, 0});
    device.Read(12, std::vector<int>(8, 0));
    EXPECT_EQ(device.Slot().RunState, 4);
    EXPECT_EQ(device.Shown(C::RunStop).Item, 0);
}

TEST(ParameterDecoder, StepTenShowsTheFirmwareAndAutoTuning) {
    SelectedDevice device(kModelB);
    device.Slot().FirmwareVersion = 0x0312;
    device.Slot().AutoTuneState = 1;
    // The caption is built from the slot's firmware word, so 0x0312 reads as 3.12; the slot's
    // auto-tune state 1 selects AT item 1.
    device.Read(10, {0, 0, 0, 1, 1, 1, 1, 0});
    EXPECT_EQ(device.Panel.FirmwareCaption, "F/W Version 3.12");
    EXPECT_EQ(device.Shown(C::AT).Item, 1);
}

TEST(ParameterDecoder, ModelCReadsNoAlarm3ModeAndNoDecimalRegister) {
    SelectedDevice device(kModelC);
    device.Buffer.Alarm3Mode = 5;
    // Words 0 and 1 are the alarm modes. Word 2 is not taken as alarm 3's mode, and word 5 (3)
    // does not replace the starting decimal point of 1.
    device.Read(10, {1, 2, 9, 0, 1, 3, 1, 0});
    EXPECT_EQ(device.Buffer.Alarm3Mode, 5);
    EXPECT_EQ(device.Slot().DecimalPoint, 1);
    EXPECT_EQ(device.Buffer.Alarm1Mode, 1);
    EXPECT_EQ(device.Buffer.Alarm2Mode, 2);
}

TEST(ParameterDecoder, ShortAnswerKeepsTheFieldsItDidNotCarry) {
    SelectedDevice device(kModelB);
    device.Buffer.TuneOutLow = 33;
    device.Buffer.TuneOutHigh = 44;
    // Five words fill the first five fields, with word 4 going to Hysteresis2; fields past the
    // answer keep their earlier values.
    device.Read(11, {10, 100, 5, 20, 30});
    EXPECT_EQ(device.Buffer.PdOffset, 10);
    EXPECT_EQ(device.Buffer.Hysteresis2, 30);
    EXPECT_EQ(device.Buffer.TuneOutHigh, 44);
    EXPECT_EQ(device.Buffer.TuneOutLow, 33);
}

TEST(ParameterDecoder, ViewsFollowControlMethodAndTi) {
    SelectedDevice device(kModelB);
    // Word 1 of step 12 is the control method: 1 is ON-OFF, 3 is ramp soak and 0 is PID, and only
    // PID shows AT.
    device.Read(12, {0, 1, 0, 0, 0, 0, 0, 0});  // ON-OFF
    EXPECT_EQ(device.Panel.Front, MethodGroup::OnOff);
    EXPECT_FALSE(device.Shown(C::AT).Visible);
    device.Read(12, {0, 3, 0, 0, 0, 0, 0, 0});  // Ramp Soak: PID group, AT stays hidden
    EXPECT_EQ(device.Panel.Front, MethodGroup::Pid);
    EXPECT_FALSE(device.Shown(C::AT).Visible);
    device.Read(12, {0, 0, 0, 0, 0, 0, 0, 0});  // PID
    EXPECT_TRUE(device.Shown(C::AT).Visible);

    device.Read(13, {0, 0, 0, 0, 200, 0, 60, 15});
    EXPECT_TRUE(device.Panel.PdOffsetFront);
    device.Read(13, {0, 0, 0, 0, 200, 240, 60, 15});
    EXPECT_FALSE(device.Panel.PdOffsetFront);
    EXPECT_EQ(device.Shown(C::IOffset).Text, "1.5");
}

TEST(ParameterDecoder, ManualMethodShowsTheOutputLevels) {
    SelectedDevice device(kModelA);
    device.Slot().Out1Tenths = 456;
    // Method 2 in word 1 of step 11 is manual; the output levels are filled in from the slot at
    // step 14.
    device.Read(11, {12, 2, 20, 0, 0, 0, 0, 1});  // Manual
    device.Read(14, std::vector<int>(7, 0));
    // 456 tenths is 45.6%, which rounds to 46.
    EXPECT_EQ(device.Shown(C::OUTQ1).Text, "46");  // model A: whole %, rounded from tenths

    SelectedDevice b(kModelB);
    b.Slot().Out1Tenths = 456;
    b.Slot().Out2Tenths = 12;
    b.Read(12, {0, 2, 0, 0, 0, 0, 0, 0});
    b.Read(14, std::vector<int>(7, 0));
    EXPECT_EQ(b.Shown(C::OUTQ1).Text, "45.6");
    EXPECT_EQ(b.Shown(C::OUTQ2).Text, "1.2");
}

TEST(ParameterDecoder, OnlyStepFourteenCompletesTheBlock) {
    SelectedDevice device(kModelB);
    // Steps 10 to 13 report nothing complete, and neither does a step outside 10 to 14.
    for (int step = 10; step <= 13; ++step) EXPECT_FALSE(device.Read(step, std::vector<int>(8, 0)));
    EXPECT_TRUE(device.Read(14, std::vector<int>(7, 0)));
    EXPECT_FALSE(device.Read(9, std::vector<int>(8, 0)));
    // With no selected slot, even step 14 does not complete the block.
    device.State.SelectedSlot = kNoSlot;
    EXPECT_FALSE(device.Read(14, std::vector<int>(7, 0)));
}

// --- whole blocks as the simulated controllers answer them ---

class SimulatedBlock : public ::testing::TestWithParam<char> {};

// Reads steps 10 to 14 from a simulated controller of the model, word for word as it would answer.
TEST_P(SimulatedBlock, FillsEveryDecodedParameterOfTheModel) {
    const char model = GetParam();
    sim::DeviceSpec spec;
    spec.Model = model;
    // A simulated controller of the given model, which answers Peek with the values set through
    // Poke.
    sim::ControllerModel controller(spec, 0x5AA5, 0);
    // Distinct values in every stored parameter, so a word taken from the wrong place shows.
    int distinct = 3;
    for (const ParameterRow& row : RegisterMap()) {
        const int reg = row.For(model).Reg;
        // Rows with no register on this model, or not decoded for it, are skipped both when
        // seeding and when checking.
        if (reg == 0 || (row.DecodedOn & ModelBit(model)) == 0) continue;
        // A register with a behaviour of its own (model C's 0x470B holds its line settings) keeps its value.
        controller.Poke(static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(distinct++));
    }
    SelectedDevice device(model);
    for (int step = 10; step <= 14; ++step) {
        // The request gives the first register and the word count for the step, up to 8; the words
        // are read from consecutive registers.
        const auto read = PollRequest(step, model, 8);
        ASSERT_TRUE(read);
        std::vector<int> words;
        for (int i = 0; i < read->Count; ++i) {
            // A register the controller does not hold reads as 0, as an empty answer word would.
            words.push_back(controller.Peek(static_cast<std::uint16_t>(read->Register + i)).value_or(0));
        }
        device.Read(step, words);
    }
    for (const ParameterRow& row : RegisterMap()) {
        const ModelRegister& where = row.For(model);
        if (where.Reg == 0 || (row.DecodedOn & ModelBit(model)) == 0) continue;
        // -1 marks a register the controller does not hold, which no seeded value can equal.
        const int word = controller.Peek(where.Reg).value_or(-1);
        // A whole value kept in tenths is compared after multiplying by ten: a word of 5 must
        // decode to 50.
        const int expected = where.Enc == Encoding::WholeKeptInTenths ? word * 10 : word;
        if (row.BufferField) {
            EXPECT_EQ(device.Buffer.*row.BufferField, BufferWord(expected)) << row.Parameter;
        }
        // Rows whose first control is Pointer are left out of the slot check, because the decimal
        // point is not always copied from its word; model C keeps its own above.
        if (row.SlotField && row.First != C::Pointer) {
            EXPECT_EQ(device.Slot().*row.SlotField, expected) << row.Parameter;
        }
    }
}

// One run per model letter, covering every decoded row of A, B and C.
INSTANTIATE_TEST_SUITE_P(Models, SimulatedBlock, ::testing::Values('A', 'B', 'C'));

}  // namespace
}  // namespace tx
