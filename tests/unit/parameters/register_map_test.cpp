// The register map: one row per parameter, consistent with the panel's controls, the calibration read and
// the special registers of each model.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/format_fixed.h"
#include "device/register_map.h"
#include "monitor/poll_cycle.h"
#include "support/recording_monitor_view.h"
#include "monitor/status_decoders.h"

namespace tx {
namespace {

using C = Control;

// Checks the register map table against the rest of the program. Each panel control appears in
// exactly one row, as its First or Second control. The List encoding is used by list controls and
// by nothing else, and a model without a register for a row is neither decoded nor written there.
// Read and write registers, display modes by encoding, the special registers per model and model
// A's decimal point by input code are pinned to set values. For each model, the calibration
// decoder must take each calibration value from the word at the map's register and format it the
// map's way.
TEST(RegisterMap, EveryControlHasExactlyOneRow) {
    std::map<Control, int> rows;
    for (const ParameterRow& row : RegisterMap()) {
        // A row can carry two controls, and both are counted.
        ++rows[row.First];
        if (row.Second) ++rows[*row.Second];
    }
    for (const ControlInfo& info : AllControls()) {
        EXPECT_EQ(rows[info.Id], 1) << info.Name;
        // RowOf must return that same row for the control.
        const ParameterRow& row = RowOf(info.Id);
        EXPECT_TRUE(row.First == info.Id || row.Second == info.Id) << info.Name;
    }
}

TEST(RegisterMap, ListsAreEncodedAsItemsAndOnlyThey) {
    for (const ParameterRow& row : RegisterMap()) {
        for (ModelCode model : {kModelA, kModelB, kModelC}) {
            const ModelRegister& where = row.For(model);
            // Register 0 marks a model that lacks the parameter, so that model is skipped for the
            // encoding check.
            if (where.Reg == 0) continue;
            EXPECT_EQ(where.Enc == Encoding::List, IsList(row.First)) << row.Parameter << " " << model;
        }
        // A model is only decoded or written where it has the register.
        for (ModelCode model : {kModelA, kModelB, kModelC}) {
            // A model that lacks the register must also be off in both DecodedOn and WrittenOn.
            if (row.For(model).Reg != 0) continue;
            EXPECT_EQ(row.DecodedOn & ModelBit(model), 0) << row.Parameter;
            EXPECT_EQ(row.WrittenOn & ModelBit(model), 0) << row.Parameter;
        }
    }
}

TEST(RegisterMap, ReadAndWriteRegistersDifferOnlyWhereThePanelDoesNotWrite) {
    EXPECT_EQ(ReadRegisterOf(C::InputB, kModelA), 0x4710);
    // InputB can be read on model A but has no write register there.
    EXPECT_FALSE(WriteRegisterOf(C::InputB, kModelA));
    EXPECT_EQ(WriteRegisterOf(C::InputB, kModelB), 0x4718);
    EXPECT_EQ(WriteRegisterOf(C::HCPeriod1, kModelC), 0x471B);
    EXPECT_EQ(WriteRegisterOf(C::DeadBand2, kModelB), 0x4712);
    EXPECT_EQ(WriteRegisterOf(C::SV, kModelC), 0x4701);
    // kModelUnknown has no write register, not even for SV.
    EXPECT_FALSE(WriteRegisterOf(C::SV, kModelUnknown));
}

TEST(RegisterMap, DisplayModesFollowTheEncoding) {
    EXPECT_EQ(DisplayMode(RowOf(C::PDOffset).A.Enc, 1), 1);  // held in tenths
    // The same control can differ by model: OUTQ1 is tenths rounded on model A but one decimal on
    // model B.
    EXPECT_EQ(DisplayMode(RowOf(C::OUTQ1).A.Enc, 1), kTenthsRounded);
    EXPECT_EQ(DisplayMode(RowOf(C::OUTQ1).B.Enc, 1), 1);
    EXPECT_EQ(DisplayMode(RowOf(C::Coeff).B.Enc, 1), 2);
    // The decimal argument matters only for some encodings: SV follows the 3 given, while Ti
    // ignores it and gives 0.
    EXPECT_EQ(DisplayMode(RowOf(C::SV).B.Enc, 3), 3);
    EXPECT_EQ(DisplayMode(RowOf(C::Ti).B.Enc, 3), 0);
}

TEST(SpecialRegisters, PerModel) {
    EXPECT_EQ(RestoreDefaultRegister(kModelA), 0x4724);
    EXPECT_EQ(RestoreDefaultRegister(kModelB), 0x474E);
    EXPECT_EQ(ClearAdjustRegister(kModelA), 0x4725);
    EXPECT_EQ(ClearAdjustRegister(kModelC), 0x474F);
    EXPECT_EQ(DownloadStatusRegister(kModelA), 0x470F);
    EXPECT_EQ(DownloadStatusRegister(kModelB), 0x4717);
    // An unknown model has no special register.
    EXPECT_EQ(RestoreDefaultRegister(kModelUnknown), kNoRegister);
    EXPECT_EQ(LevelKeyRegister(1), 0x106E);
    EXPECT_EQ(LevelKeyRegister(3), 0x1070);
    // Only levels 1 to 3 have a key register.
    EXPECT_EQ(LevelKeyRegister(0), kNoRegister);
    EXPECT_EQ(LevelKeyRegister(4), kNoRegister);
}

TEST(ModelADecimalPoint, OneDecimalForTheTenthsInputs) {
    for (int code = 0; code < 20; ++code) {
        // Codes 1, 3, 5, 11, 12, 14 and 15 give one decimal, and every other code below 20 gives
        // tenths rounded.
        const bool tenths = code == 1 || code == 3 || code == 5 || code == 11 || code == 12 || code == 14 || code == 15;
        EXPECT_EQ(ModelADecimalPoint(code), tenths ? 1 : kTenthsRounded) << code;
    }
}

// The calibration block is decoded by the monitor's calibration decoder; its word places and formats must be
// those of the map.
class CalibrationAgreement : public ::testing::TestWithParam<char> {};

TEST_P(CalibrationAgreement, WithTheCalibrationDecoder) {
    const ModelCode model = GetParam();
    MonitorState state;
    RecordingMonitorView view;
    // Slot 0 is both selected and polled, so DecodeCalibration takes its answers.
    state.SelectedSlot = state.PolledSlot = 0;
    SlotAt(state, 0).Model = model;
    SlotAt(state, 0).Connected = true;
    std::map<int, int> wordOf;  // register -> the word the device answered for it
    for (int step : {kStepCalibration, kStepCalibrationLinear}) {
        const auto read = PollRequest(step, model, 8);
        // A step the model does not poll is skipped, so a model may fill only part of the display.
        if (!read) continue;
        state.PollStep = step;
        state.AnswerWordCount = read->Count;
        for (int i = 0; i < read->Count; ++i) {
            const int word = 0xFF00 + 16 * (step - kStepCalibration) + i;  // distinct; negative when signed
            state.AnswerWords[static_cast<std::size_t>(i)] = word;
            wordOf[read->Register + i] = word;
        }
        // Each step is decoded as it arrives, into state.Calibration.
        DecodeCalibration(state, view);
    }
    const CalibrationDisplay& shown = state.Calibration;
    const std::map<Control, const std::string*> texts = {
        {C::RTDOfs, &shown.RTDOfs}, {C::RTDGain, &shown.RTDGain}, {C::TCOfs, &shown.TCOfs},
        {C::TCGain, &shown.TCGain}, {C::ColdJ, &shown.ColdJ},     {C::mVOfs, &shown.mVOfs},
        {C::mVGain, &shown.mVGain}};
    for (const auto& [control, text] : texts) {
        const auto reg = ReadRegisterOf(control, model);
        // A control the model has no register for must leave its text empty.
        if (!reg) {
            EXPECT_TRUE(text->empty()) << InfoOf(control).Name;
            continue;
        }
        ASSERT_TRUE(wordOf.count(*reg)) << InfoOf(control).Name;
        // The decoded text must equal the map's register word formatted with the map's display
        // mode at one decimal.
        EXPECT_EQ(*text, FormatFixed(wordOf[*reg], DisplayMode(RowOf(control).For(model).Enc, 1))) << InfoOf(control).Name;
    }
    // Output types are list items and are compared raw; model A is not checked for a second output
    // type.
    EXPECT_EQ(shown.OutputType1Item, wordOf[*ReadRegisterOf(C::OutputType1, model)]);
    if (model != kModelA) {
        EXPECT_EQ(shown.OutputType2Item, wordOf[*ReadRegisterOf(C::OutputType2, model)]);
    }
}

// Models are passed as the characters 'A', 'B' and 'C', which GetParam hands to ModelCode.
INSTANTIATE_TEST_SUITE_P(Models, CalibrationAgreement, ::testing::Values('A', 'B', 'C'));

}  // namespace
}  // namespace tx
