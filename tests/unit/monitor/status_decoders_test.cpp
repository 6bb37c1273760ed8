// Decoding of identification, feature, status and calibration answers into the slots and the view.
#include <gtest/gtest.h>

#include <initializer_list>

#include "monitor/poll_cycle.h"
#include "support/recording_monitor_view.h"
#include "monitor/status_decoders.h"

namespace tx {
namespace {

// Each test edits a MonitorState and then calls a decoder. RecordingMonitorView keeps what the
// decoders showed, so tests can count calls by text prefix or read the last value shown per slot.
class Decoders : public ::testing::Test {
protected:
    MonitorState state;
    RecordingMonitorView view;

    DeviceSlot& Slot(int n) { return SlotAt(state, n); }

    // Marks the slot connected and counts it in ConnectedCount. It returns the slot so a test can
    // set another field in the same expression.
    DeviceSlot& Connect(int n, ModelCode model) {
        DeviceSlot& slot = Slot(n);
        slot.Connected = true;
        slot.Model = model;
        ++state.ConnectedCount;
        return slot;
    }

    // An answer of the given words to `step`, polled on slot n.
    void Answer(int n, int step, std::initializer_list<int> words) {
        // Acts out a finished poll of slot n at this step.
        state.PolledSlot = n;
        state.PollStep = step;
        // Zeroes the buffer first, so a word from an earlier, longer answer cannot be read past
        // the new count.
        state.AnswerWords.fill(0);
        int i = 0;
        // The list must fit the fixed AnswerWords array; the count becomes exactly the number of
        // words given.
        for (int w : words) state.AnswerWords[static_cast<std::size_t>(i++)] = w;
        state.AnswerWordCount = i;
    }

    // DecodeStatus picks the step's decoder from PollStep, so one helper serves every status step.
    void Status(int n, int step, std::initializer_list<int> words) {
        Answer(n, step, words);
        DecodeStatus(state, view);
    }
};

// --- identification ---

struct IdentCase {
    int W0;
    int W1;
    ModelCode Model;
};

class IdentificationWords : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentificationWords, GiveTheModelLetter) {
    EXPECT_EQ(IdentifiedModel(GetParam().W0, GetParam().W1), GetParam().Model);
}

// Word 0 must be exactly 2, so 1, 0 and 0x0202 fail. Only the low byte of word 1 picks the model:
// 0, 1 and 2 give A, B and C, 0x0101 gives B, and 3 or 0xFF give Unknown.
INSTANTIATE_TEST_SUITE_P(Words, IdentificationWords,
                         ::testing::Values(IdentCase{2, 0, kModelA}, IdentCase{2, 1, kModelB}, IdentCase{2, 2, kModelC},
                                           IdentCase{2, 0x0101, kModelB}, IdentCase{2, 3, kModelUnknown},
                                           IdentCase{2, 0xFF, kModelUnknown}, IdentCase{1, 1, kModelUnknown},
                                           IdentCase{0, 2, kModelUnknown}, IdentCase{0x0202, 1, kModelUnknown}));

// The model goes into both the polled slot and the view. A later answer with word 0 of 5 replaces
// the known model C with Unknown instead of keeping it.
TEST_F(Decoders, IdentificationSetsAndShowsTheModelOfThePolledSlot) {
    Connect(2, kModelUnknown);
    Answer(2, 0, {2, 2, 0});
    DecodeIdentification(state, view);
    EXPECT_EQ(Slot(2).Model, kModelC);
    EXPECT_EQ(view.Models[2], kModelC);

    Answer(2, 0, {5, 1, 0});
    DecodeIdentification(state, view);
    EXPECT_EQ(Slot(2).Model, kModelUnknown);
    EXPECT_EQ(view.Models[2], kModelUnknown);
}

TEST_F(Decoders, ShortIdentificationAnswers) {
    Connect(0, kModelB);
    Answer(0, 0, {});
    DecodeIdentification(state, view);
    EXPECT_EQ(Slot(0).Model, kModelB);  // nothing to decode
    // An empty answer leaves the slot alone, but a single word is enough to replace the model,
    // here with Unknown.
    Answer(0, 0, {2});
    DecodeIdentification(state, view);
    EXPECT_EQ(Slot(0).Model, kModelUnknown);  // the model word is missing
}

// --- features ---

TEST_F(Decoders, ModelAFeaturesGiveOutputModeAndResolutionFromTheInputType) {
    Connect(0, kModelA);
    // Model A's input type code in word 1 sets the resolution: these codes give one decimal place,
    // and those in the next loop give rounded tenths.
    for (int code : {1, 3, 5, 11, 12, 14, 15}) {
        Answer(0, 1, {0x0004, code});
        DecodeFeatures(state, view);
        EXPECT_EQ(Slot(0).DecimalPoint, 1) << code;
    }
    for (int code : {0, 2, 4, 13, 16}) {
        Answer(0, 1, {0, code});
        DecodeFeatures(state, view);
        EXPECT_EQ(Slot(0).DecimalPoint, kTenthsRounded) << code;
    }
    // The loop above sent word 0 as 0, which leaves output mode 0; bit 0x0004 of word 0 makes it
    // 1.
    EXPECT_EQ(Slot(0).OutputMode, 0);
    Answer(0, 1, {0x0004, 1});
    DecodeFeatures(state, view);
    EXPECT_EQ(Slot(0).OutputMode, 1);
    EXPECT_TRUE(view.MenuEnabled[MonitorMenu::Upload]);
    EXPECT_FALSE(view.MenuEnabled[MonitorMenu::RampSoakProgram]);
}

// Model B's word 0 is a unit and word 1 the decimal point. A zero point with unit 0 or 1 gives
// rounded tenths, unit 2 keeps 0, and a non-zero point is used as sent.
TEST_F(Decoders, ModelBResolutionZeroWithATemperatureUnitShowsRoundedTenths) {
    Connect(0, kModelB);
    struct {
        int Unit, Point, Expected;
    } cases[] = {{1, 0, kTenthsRounded}, {0, 0, kTenthsRounded}, {2, 0, 0}, {1, 2, 2}, {2, 3, 3}};
    for (const auto& c : cases) {
        Answer(0, 1, {c.Unit, c.Point});
        DecodeFeatures(state, view);
        EXPECT_EQ(Slot(0).DecimalPoint, c.Expected) << c.Unit << "," << c.Point;
    }
}

TEST_F(Decoders, ModelCFeaturesGiveTheSecurityStateAndMenusOfTheSelectedSlot) {
    state.SelectedSlot = 1;
    // DecimalPoint starts at 3 to show that model C's features overwrite it with 1.
    Connect(1, kModelC).DecimalPoint = 3;
    Answer(1, 1, {(4 << 3) | 5});
    DecodeFeatures(state, view);
    EXPECT_EQ(Slot(1).SecurityLevelBits, 4);
    EXPECT_EQ(Slot(1).KeyEnableBits, 5);
    EXPECT_EQ(Slot(1).DecimalPoint, 1);
    EXPECT_TRUE(view.MenuEnabled[MonitorMenu::Upload]);
    EXPECT_TRUE(view.MenuEnabled[MonitorMenu::RampSoakProgram]);
    ASSERT_TRUE(view.Security.has_value());
    // Level 4 is SLevel item 1. Key bits 5 (binary 101) become key states {1, 0, 1}, bit 0 first.
    EXPECT_EQ(view.Security->LevelItem, 1);
    EXPECT_EQ(view.Security->KeyStates, (std::array<int, 3>{1, 0, 1}));

    // Level 2 alone, "PV,SV", turns both menus off again.
    Answer(1, 1, {2 << 3});
    DecodeFeatures(state, view);
    EXPECT_FALSE(view.MenuEnabled[MonitorMenu::Upload]);
    EXPECT_FALSE(view.MenuEnabled[MonitorMenu::RampSoakProgram]);
}

// --- status steps ---

TEST_F(Decoders, NothingIsDecodedForASlotThatIsOff) {
    // The slot has a model but is not connected, so step 3 neither stores PV nor calls the view.
    Slot(0).Model = kModelB;
    Status(0, 3, {100, 200, 300, 400});
    EXPECT_EQ(Slot(0).PvRaw, 0);
    EXPECT_TRUE(view.Calls.empty());
}

TEST_F(Decoders, PvWordWithHighByte0x80IsAnInputStatusOnModelsBAndC) {
    state.SelectedSlot = 0;
    Connect(0, kModelB);
    // On model B, a PV word whose high byte is 0x80 is an input status: 0x8003 is kept as PvStatus
    // and shown as "No connect" instead of a value.
    Status(0, 3, {0x8003, 1000, 500, 0});
    EXPECT_EQ(Slot(0).PvStatus, 0x8003);
    ASSERT_TRUE(view.PvSv[0].has_value());
    EXPECT_EQ(view.PvSv[0]->PvText, "No connect");
    EXPECT_TRUE(view.PvSv[0]->FrontPvCentred);
    EXPECT_EQ(view.PvSv[0]->FrontPvFontFactor, 14);

    // Step 5 decodes the PV word the same way. 0x8000 sets the status with code 0, which has an
    // empty text.
    Status(0, 5, {0x8000, 1000, 500, 0});
    EXPECT_EQ(view.PvSv[0]->PvText, "");  // status set, code 0

    // A plain PV word clears the status and prints 250 as "25.0"; word 2 gives output 1 and its
    // gauge level.
    Status(0, 3, {250, 1000, 500, 0});
    EXPECT_EQ(Slot(0).PvStatus, 0);
    EXPECT_EQ(view.PvSv[0]->PvText, "25.0");
    EXPECT_EQ(Slot(0).Out1Tenths, 500);
    EXPECT_EQ(view.Outputs[0]->Out1.Level, 500);
}

TEST_F(Decoders, ModelAInputStatusComesFromStep2) {
    // Model A takes its input status from word 3 of step 2; 5 there makes the next PV show "Over
    // range".
    Connect(0, kModelA).DecimalPoint = 1;
    Status(0, 2, {230, 0, 0, 5});
    EXPECT_EQ(Slot(0).VoltageRaw, 230);
    Status(0, 3, {0x0100, 0x0200});
    EXPECT_EQ(view.PvSv[0]->PvText, "Over range");
    // Once step 2 clears the status, PV words print as values: 0x0100 is 256, "25.6" at one
    // decimal place, and 0x0200 is 512, "51.2".
    Status(0, 2, {230, 0, 0, 0});
    Status(0, 5, {0x0100, 0x0200});
    EXPECT_EQ(view.PvSv[0]->PvText, "25.6");
    EXPECT_EQ(view.PvSv[0]->SvText, "51.2");
}

// Words 0 and 5 of step 2 are the output kinds, combined into the mode. For example, kinds 0 and 1
// give 2, kinds 1 and 0 give 1, and kinds 3 and 2 give 0.
TEST_F(Decoders, ModelCStep2BuildsTheOutputModeFromTheOutputKinds) {
    Connect(0, kModelC).SecurityLevelBits = 8;
    struct {
        int Out1, Out2, Mode;
    } cases[] = {{0, 1, 2}, {1, 0, 1}, {2, 1, 2}, {1, 2, 1}, {3, 2, 0}};
    for (const auto& c : cases) {
        Status(0, 2, {c.Out1, 0, 0, 0, 0, c.Out2});
        EXPECT_EQ(Slot(0).OutputMode, c.Mode) << c.Out1 << "," << c.Out2;
    }
}

// At level 2, step 2 leaves the output kinds alone, step 3 stores PV but shows no outputs, step 6
// shows no diagnostics, and Out1Tenths keeps 333.
TEST_F(Decoders, RestrictedModelCKeepsItsOutputsAndDiagnostics) {
    state.SelectedSlot = 0;
    DeviceSlot& slot = Connect(0, kModelC);
    slot.SecurityLevelBits = 2;
    slot.Out1Tenths = 333;
    Status(0, 2, {2, 0, 0, 0, 0, 2});
    EXPECT_EQ(slot.Out1Kind, 0);
    Status(0, 3, {100, 200});
    EXPECT_EQ(slot.PvRaw, 100);
    EXPECT_EQ(view.Count("ShowOutputs"), 0);
    slot.ProgramStatusWanted = 1;
    // At this level a one-word step 4 takes the lamp byte and clears ProgramStatusWanted.
    Status(0, 4, {0x44});
    EXPECT_EQ(slot.ProgramStatusWanted, 0);
    EXPECT_EQ(slot.LedStatus, 0x44);
    // At this level step 6 reads its lamp byte from word 0, where the full model C answer has it
    // in word 5.
    Status(0, 6, {0x45});
    EXPECT_EQ(slot.LedStatus, 0x45);
    EXPECT_EQ(view.Count("ShowDiagnosticValues"), 0);
    EXPECT_EQ(slot.Out1Tenths, 333);
}

TEST_F(Decoders, LampsAreShownOnlyWhenTheLampByteChanges) {
    Connect(1, kModelB);
    // Step 4 keeps the low byte of 0x1204, so the lamps become 0x04 and are shown once.
    Status(1, 4, {0x1204, 0x01, 0x0320, 0, 0, 0, 0, 0});
    // The low byte of 0x3304 is again 0x04, so no second ShowLamps call follows.
    Status(1, 6, {0, 0, 0, 0, 0, 0x3304, 0x01});
    EXPECT_EQ(view.Count("ShowLamps(1"), 1);
    EXPECT_EQ(Slot(1).LedStatus, 0x04);
    // 0x14 differs, so the lamps are shown again, with alarm 1 lit.
    Status(1, 6, {0, 0, 0, 0, 0, 0x0014, 0x01});
    EXPECT_EQ(view.Count("ShowLamps(1"), 2);
    EXPECT_EQ(view.Lamps[1]->Alarm1, colour::kRed);
}

TEST_F(Decoders, ModelBStep4TakesOnlyTheWordsTheAnswerCarried) {
    DeviceSlot& slot = Connect(0, kModelB);
    slot.FirmwareVersion = 0x0111;
    slot.VoltageRaw = 7;
    // A two-word answer sets only the lamps; firmware 0x0111 and voltage 7 survive because words 2
    // to 7 were not carried.
    Status(0, 4, {0x0004, 0x0001});
    EXPECT_EQ(slot.LedStatus, 0x04);
    EXPECT_EQ(slot.FirmwareVersion, 0x0111);
    EXPECT_EQ(slot.VoltageRaw, 7);

    Status(0, 4, {0x0004, 0x0001, 0x0320, 1, 2000, 0, 255, 230});
    EXPECT_EQ(slot.FirmwareVersion, 0x0320);
    EXPECT_EQ(slot.ProgramStatusWanted, 1);
    EXPECT_EQ(slot.ProgramSvRaw, 2000);
    EXPECT_EQ(slot.ColdJunctionRaw, 255);
    EXPECT_EQ(slot.VoltageRaw, 230);
}

TEST_F(Decoders, AWordCountBeyondTheAnswerBufferIsBounded) {
    DeviceSlot& slot = Connect(0, kModelB);
    Answer(0, 4, {0x0004, 0x0001, 0x0320, 0, 0, 0, 0, 231});
    // A count of 120, past the buffer, is bounded, so the eight words are still decoded and the
    // voltage reads 231.
    state.AnswerWordCount = 120;
    DecodeStatus(state, view);
    EXPECT_EQ(slot.VoltageRaw, 231);
    // A negative count reads as no words: word 7 now holds 99, but the voltage keeps 231.
    state.AnswerWordCount = -3;
    state.AnswerWords[7] = 99;
    DecodeStatus(state, view);
    EXPECT_EQ(slot.VoltageRaw, 231);
}

TEST_F(Decoders, ChangesMadeAtTheSelectedDeviceAskForAFreshParameterBlock) {
    state.SelectedSlot = 0;
    DeviceSlot& slot = Connect(0, kModelB);
    state.WantParameterRead = false;
    // Step 6 words 0, 4 and 6 are the run state, the auto-tuning state and a flag word. With both
    // states as before and flag bit 0 set, no read is asked for.
    Status(0, 6, {0, 0, 0, 0, 0, 0, 0x01});  // same run and auto-tuning state, flag bit 0 set
    EXPECT_FALSE(state.WantParameterRead);
    Status(0, 6, {0, 0, 0, 0, 1, 0, 0x01});  // auto-tuning started at the keypad
    EXPECT_TRUE(state.WantParameterRead);
    EXPECT_EQ(slot.AutoTuneState, 1);
    state.WantParameterRead = false;
    Status(0, 6, {1, 0, 0, 0, 1, 0, 0x01});  // run state changed
    EXPECT_TRUE(state.WantParameterRead);
    state.WantParameterRead = false;
    // A clear flag bit 0 asks for a read even though neither state changed.
    Status(0, 6, {1, 0, 0, 0, 1, 0, 0x00});  // flag bit 0 clear
    EXPECT_TRUE(state.WantParameterRead);
}

TEST_F(Decoders, ChangesAtAnUnselectedDeviceAreOnlyStored) {
    state.SelectedSlot = 1;
    Connect(0, kModelA);
    state.WantParameterRead = false;
    // Slot 0 is not selected, so this step 4 answer is stored without asking for a parameter read.
    Status(0, 4, {0, 1, 1, 0x0320, 0, 0x00, 50, 0});
    EXPECT_FALSE(state.WantParameterRead);
    // Word 6, 50, is stored times ten as 500 tenths.
    EXPECT_EQ(Slot(0).Out1Tenths, 500);
    EXPECT_EQ(Slot(0).ComWriteEnabled, 1);
}

TEST_F(Decoders, Step6ShowsTheSelectedSlotsVoltageAndColdJunction) {
    state.SelectedSlot = 0;
    DeviceSlot& slot = Connect(0, kModelC);
    slot.SecurityLevelBits = 8;
    slot.VoltageRaw = 230;
    // 0xFFF6 is taken as a signed 16-bit word, -10 tenths, so the view shows "-1.0"; the voltage
    // shows as its raw 230.
    slot.ColdJunctionRaw = 0xFFF6;
    Status(0, 6, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(view.Voltage, "230");
    EXPECT_EQ(view.ColdJunction, "-1.0");
}

// --- program status (step 8) ---

TEST_F(Decoders, ProgramStatusReplacesTheSvEditOnceAndGivesItBackWhenTheProgramEnds) {
    state.SelectedSlot = 0;
    DeviceSlot& slot = Connect(0, kModelB);
    slot.ProgramStatusWanted = 1;
    // Mode 2 shows word 1 as a time: 3725 seconds is 1 h 2 min 5 s, "01:02:05", at factor 24, with
    // the ProgDisp list shown at item 2.
    Status(0, 8, {2, 3725, 62, 5, 3});
    ASSERT_TRUE(view.ProgramStatus[0].has_value());
    EXPECT_EQ(view.ProgramStatus[0]->Text, "01:02:05");
    EXPECT_EQ(view.ProgramStatus[0]->FrontSvFontFactor, 24);
    EXPECT_TRUE(view.ProgramStatus[0]->ShowProgDisp);
    EXPECT_EQ(view.ProgramStatus[0]->ProgDispItem, 2);

    // Mode 0 shows words 4 and 3 as "03-05" at the full factor 32 and hides the ProgDisp list.
    Status(0, 8, {0, 3725, 62, 5, 3});
    EXPECT_EQ(view.ProgramStatus[0]->Text, "03-05");
    EXPECT_EQ(view.ProgramStatus[0]->FrontSvFontFactor, 32);
    EXPECT_FALSE(view.ProgramStatus[0]->ShowProgDisp);

    // While ProgramStatusWanted is still 1, step 3 does not give the SV edit back.
    Status(0, 3, {100, 200, 0, 0});
    EXPECT_FALSE(view.PvSv[0]->RestoreSvEdit);  // the program still runs
    slot.ProgramStatusWanted = 0;
    // The first step 3 after the program ends restores the SV edit; the next PV step does not
    // restore it again.
    Status(0, 3, {100, 200, 0, 0});
    EXPECT_TRUE(view.PvSv[0]->RestoreSvEdit);
    Status(0, 5, {100, 200, 0, 0});
    EXPECT_FALSE(view.PvSv[0]->RestoreSvEdit);
}

TEST_F(Decoders, ProgramSvModeShowsTheWorkingSetValueInServiceMode) {
    state.SelectedSlot = 1;
    DeviceSlot& slot = Connect(0, kModelB);
    slot.DecimalPoint = 1;
    slot.SvRaw = 1000;
    slot.ProgramSvRaw = 1234;
    // Mode 1 outside service mode shows SvRaw 1000 at one decimal place as "100.0".
    Status(0, 8, {1});
    EXPECT_EQ(view.ProgramStatus[0]->Text, "100.0");
    EXPECT_FALSE(view.ProgramStatus[0]->FrontPanel);  // not the selected slot
    state.ServiceMode = true;
    // In service mode, the program SV 1234 is shown instead, "123.4".
    Status(0, 8, {1});
    EXPECT_EQ(view.ProgramStatus[0]->Text, "123.4");
    Status(0, 8, {7, 1, 2, 3, 4});
    EXPECT_EQ(view.ProgramStatus[0]->Text, "");
}

TEST_F(Decoders, ProgramStatusNeedsTheWordsItsModeShows) {
    Connect(0, kModelB);
    // Four words are too few for mode 0 and two are too few for mode 2, so neither answer reaches
    // the view.
    Status(0, 8, {0, 1, 2, 3});
    Status(0, 8, {2, 1});
    EXPECT_EQ(view.Count("ShowProgramStatus"), 0);
}

// --- security (step 7 and the level check) ---

struct LevelCase {
    // The device answers with level and key bits. Dialog expects a password dialog naming
    // Register, and LockWrite expects a queued lock value.
    const char* Name;
    int ChosenLevel;  // SLevel item the operator chose before the answer
    int LevelBits;
    int KeyBits;
    bool Dialog;
    bool LockWrite;
    int Register;
};

class LevelCheck : public ::testing::TestWithParam<LevelCase> {};

// Slot 3 is selected, and its level counts as shown before, because the check only compares
// against a level shown for the same slot.
TEST_P(LevelCheck, AsksForTheKeyOrLocksWhenTheChosenLevelDiffers) {
    const LevelCase& c = GetParam();
    MonitorState state;
    RecordingMonitorView view;
    state.SelectedSlot = 3;
    DeviceSlot& slot = SlotAt(state, 3);
    slot.Connected = true;
    slot.Model = kModelC;
    // ExecCount 0x12345 lets the lock value be traced: only its low 16 bits, 0x2345, reach
    // LockWanted.
    slot.ExecCount = 0x12345;
    state.ConnectedCount = 1;
    state.SecurityLevelChosen = c.ChosenLevel;
    state.SecurityShownSlot = 3;  // read from this device before
    state.PolledSlot = 3;
    state.PollStep = 7;
    state.AnswerWords[0] = (c.LevelBits << 3) | c.KeyBits;
    state.AnswerWordCount = 1;
    DecodeStatus(state, view);

    EXPECT_EQ(view.Count("ShowPasswordDialog"), c.Dialog ? 1 : 0);
    if (c.Dialog) {
        EXPECT_EQ(view.Count("ShowPasswordDialog(" + std::to_string(c.Register)), 1);
    }
    EXPECT_EQ(state.LockWanted.has_value(), c.LockWrite);
    if (c.LockWrite) {
        EXPECT_EQ(*state.LockWanted, 0x2345);
    }
    EXPECT_FALSE(state.WritePending) << "the engine queues the lock, behind what the editors queued";
    EXPECT_FALSE(state.SecurityLevelChosen) << "a choice is checked once";
}

// For items 0, 1 and 2, unlocking needs key bit 1, 2 or 4 and names register 0x106B, 0x106C or
// 0x106D; without that key bit nothing happens. All Lock on an unlocked device with any key bit
// queues a lock; with no key bits, or when the device is already at level 1, nothing happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheck,
    ::testing::Values(LevelCase{"SameLevel", 0, 8, 7, false, false, 0},
                      LevelCase{"UnlockAllWithKey1", 0, 4, 1, true, false, 0x106B},
                      LevelCase{"UnlockAllKey1Disabled", 0, 4, 6, false, false, 0},
                      LevelCase{"ReadAllWithKey2", 1, 8, 2, true, false, 0x106C},
                      LevelCase{"PvSvWithKey3", 2, 1, 4, true, false, 0x106D},
                      LevelCase{"PvSvKey3Disabled", 2, 1, 3, false, false, 0},
                      LevelCase{"AllLock", 3, 8, 2, false, true, 0x106B},
                      LevelCase{"AllLockAlready", 3, 1, 7, false, false, 0},
                      LevelCase{"AllLockNoKeys", 3, 8, 0, false, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both slots are decoded, but only the selected slot 0 shows the security group; slot 1's level 1
// is stored without a lock request.
TEST_F(Decoders, SecurityGroupFollowsOnlyTheSelectedSlot) {
    state.SelectedSlot = 0;
    Connect(0, kModelC);
    Connect(1, kModelC);
    Status(0, 7, {(8 << 3) | 1});
    Status(1, 7, {(1 << 3) | 7});
    EXPECT_EQ(view.Count("ShowSecurity"), 1);
    EXPECT_EQ(state.SecurityLevelShown, 0);
    EXPECT_EQ(Slot(1).SecurityLevelBits, 1);
    EXPECT_EQ(Slot(1).KeyEnableBits, 7);
    EXPECT_FALSE(state.LockWanted);
}

TEST_F(Decoders, LevelCheckIgnoresALevelShownForAnotherSlot) {
    state.SelectedSlot = 0;
    Connect(0, kModelC);
    Connect(1, kModelC);
    Status(0, 7, {(1 << 3) | 1});  // All Lock shown for slot 0
    state.SelectedSlot = 1;
    // After the selection moves, slot 1's level replaces the one shown for slot 0, and no All Lock
    // check is made against it.
    Status(1, 7, {(8 << 3) | 1});
    EXPECT_FALSE(state.LockWanted);
    EXPECT_EQ(view.Count("ShowPasswordDialog"), 0);
    EXPECT_EQ(state.SecurityLevelShown, 0) << "its own level is shown now";
    EXPECT_EQ(state.SecurityShownSlot, 1);
}

TEST_F(Decoders, SecurityGroupKeepsItsValuesWhileALevelKeyWriteIsUnderWay) {
    state.SelectedSlot = 0;
    Connect(0, kModelC);
    // Key bits 2 are remembered as key states {0, 1, 0}.
    Status(0, 7, {(4 << 3) | 2});
    EXPECT_EQ(state.RememberedKeyStates, (std::array<int, 3>{0, 1, 0}));
    // While a level or key write is under way, the group hides its values, disables the level list
    // and keeps the remembered key states instead of the decoded 0. The shown level still follows
    // the answer: level 4 is item 1.
    state.LevelKeyWrite = true;
    state.RememberedKeyStates = {1, 1, 0};  // chosen in the key lists
    Status(0, 7, {(4 << 3) | 0});
    ASSERT_TRUE(view.Security.has_value());
    EXPECT_FALSE(view.Security->ValuesShown);
    EXPECT_FALSE(view.Security->LevelEnabled);
    EXPECT_EQ(view.Security->KeyStates, (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(state.SecurityLevelShown, 1);
}

TEST_F(Decoders, Step7OfModelsAAndBIsNotUsed) {
    state.SelectedSlot = 0;
    Connect(0, kModelB);
    // Step 7 on model B is ignored, with no slot change and no view call.
    Status(0, 7, {0x7F});
    EXPECT_EQ(Slot(0).SecurityLevelBits, 0);
    EXPECT_TRUE(view.Calls.empty());
}

// --- calibration block ---

TEST_F(Decoders, ModelACalibrationEndsAtStep20AndShowsItsControls) {
    state.SelectedSlot = 0;
    Connect(0, kModelA);
    // 0xFFF6 is -10 tenths, "-1.0", and 15 is "1.5". After this step PollStep is 21, and only the
    // model A controls are shown.
    Answer(0, 20, {2, 0xFFF6, 1000, 15, 0, 0, 980, 3});
    DecodeCalibration(state, view);
    EXPECT_EQ(state.PollStep, 21);
    ASSERT_TRUE(view.Calibration.has_value());
    EXPECT_EQ(view.Calibration->OutputType1Item, 2);
    EXPECT_EQ(view.Calibration->RTDOfs, "-1.0");
    EXPECT_EQ(view.Calibration->RTDGain, "1000");
    EXPECT_EQ(view.Calibration->ColdJ, "1.5");
    EXPECT_EQ(view.Calibration->TCGain, "980");
    EXPECT_EQ(view.Calibration->TCOfs, "3");
    EXPECT_TRUE(state.ServiceControlsShown);
    EXPECT_TRUE(view.CalibrationControlsShown);
    EXPECT_FALSE(view.ModelBcCalibrationControlsShown);
}

TEST_F(Decoders, ModelBCalibrationShowsItsControlsAfterStep21) {
    state.SelectedSlot = 0;
    Connect(0, kModelB);
    // Model B's step 20 layout: word 1 is the output 2 item, word 2 the RTD offset in tenths, word
    // 4 the TC offset, and word 6 the cold junction (0xFFFB is -5 tenths). PollStep stays at 20
    // and no controls are shown yet.
    Answer(0, 20, {1, 2, 5, 1000, 7, 990, 0xFFFB});
    DecodeCalibration(state, view);
    EXPECT_EQ(state.PollStep, 20);
    EXPECT_FALSE(state.ServiceControlsShown);
    EXPECT_EQ(view.Calibration->OutputType2Item, 2);
    EXPECT_EQ(view.Calibration->RTDOfs, "0.5");
    EXPECT_EQ(view.Calibration->TCOfs, "7");
    EXPECT_EQ(view.Calibration->ColdJ, "-0.5");

    // Step 21 adds the mV offset and gain to the step 20 values and shows both control sets.
    Answer(0, 21, {12, 1001});
    DecodeCalibration(state, view);
    EXPECT_EQ(view.Calibration->mVOfs, "12");
    EXPECT_EQ(view.Calibration->mVGain, "1001");
    EXPECT_EQ(view.Calibration->RTDGain, "1000");  // kept from step 20
    EXPECT_TRUE(view.CalibrationControlsShown);
    EXPECT_TRUE(view.ModelBcCalibrationControlsShown);

    // The controls are shown only the first time the block completes.
    Answer(0, 21, {12, 1001});
    DecodeCalibration(state, view);
    EXPECT_EQ(view.Count("ShowCalibrationControls"), 1);  // already shown
}

}  // namespace
}  // namespace tx
