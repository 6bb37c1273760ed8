// The order of poll requests that the cycle produces for one or more slots, driven the way the engine
// drives it: ask PollRequest for the addressed slot, "answer", then AdvanceCycle.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monitor/poll_cycle.h"
#include "support/recording_monitor_view.h"
#include "monitor/status_decoders.h"

namespace tx {
namespace {

using Sequence = std::vector<std::string>;

// What a scripted device gives back: the model from identification, the level bits stored at the
// features step for model C, and whether program status is wanted.
struct Device {
    ModelCode Model = kModelB;  // what its identification answer gives
    int LevelBits = 8;          // model C security level bits
    bool ProgramRunning = false;
};

// Formats one request as "slot:register/count", "slot:id" for the identification and "unlock" for the
// unlock write the engine sends before the calibration block.
class CycleRun {
public:
    // State is the engine state that the cycle functions read and change. View records the view
    // calls those functions make.
    MonitorState State;
    RecordingMonitorView View;

    // Switches a slot on as the engine does: the first one becomes selected and is polled at once,
    // later ones wait to be identified when the pass reaches them.
    void Connect(int slot, Device device) {
        devices_[slot] = device;
        DeviceSlot& s = SlotAt(State, slot);
        s.Connected = true;
        // Stored as 1 or 0; the program-status test clears it later to stop the 4762 reads.
        s.ProgramStatusWanted = device.ProgramRunning ? 1 : 0;
        ++State.ConnectedCount;
        if (State.ConnectedCount == 1) {
            State.SelectedSlot = slot;
            State.PolledSlot = slot;
            State.PollStep = kStepIdentify;
            State.WantParameterRead = true;
        } else {
            s.NeedsIdentify = true;
        }
    }

    // One engine round: look up the read for the addressed slot at the current step, format it,
    // apply the scripted answer, then advance.
    std::string Next() {
        if (State.UnlockPending) {  // the engine's unlock write goes first; its echo unlocks
            State.UnlockPending = false;
            State.Unlocked = true;
            return "unlock";
        }
        const int slot = PollAddressedSlot(State);
        const DeviceSlot& s = SlotAt(State, slot);
        const auto read = PollRequest(State.PollStep, s.Model, s.SecurityLevelBits);
        // When the table has no read, the round stops before Answer and AdvanceCycle, so the state
        // does not move and the next call gives the same text.
        if (!read) return std::to_string(slot) + ":none at step " + std::to_string(State.PollStep);
        std::string text = std::to_string(slot) + ":";
        if (read->Function == kIdentifyFunction) {
            text += "id";
        } else {
            char buffer[16];
            // Four uppercase hex digits and the count, so register 0x4728 with count 4 becomes
            // "4728/4".
            std::snprintf(buffer, sizeof buffer, "%04X/%d", read->Register, read->Count);
            text += buffer;
        }
        // The answer is applied before advancing, as the engine does, so the next step can use the
        // model or level bits just learned.
        Answer(slot);
        AdvanceCycle(State, View);
        return text;
    }

    Sequence Run(int count) {
        Sequence out;
        for (int i = 0; i < count; ++i) out.push_back(Next());
        return out;
    }

private:
    // The identify step applies the scripted model, and the features step of model C stores the
    // level bits. Any step from kStepCalibration on decodes calibration.
    void Answer(int slot) {
        DeviceSlot& s = SlotAt(State, slot);
        const Device& device = devices_[slot];
        if (State.PollStep == kStepIdentify) ApplyIdentifiedModel(State, View, device.Model);
        if (State.PollStep == kStepFeatures && s.Model == kModelC) s.SecurityLevelBits = device.LevelBits;
        if (State.PollStep >= kStepCalibration) DecodeCalibration(State, View);  // model A ends at step 20
    }

    // Indexed by slot; slots never connected keep the default model B device.
    std::array<Device, kSlotCount> devices_{};
};

// The reads of each model, written out from the device register layouts.
struct ModelReads {
    std::string Features;
    std::array<std::string, 6> Pass;  // steps 2 to 7
    std::array<std::string, 5> ParameterBlock;
};

// Keyed by the model letter, which the tests also pass straight in as the ModelCode. Pass[0] is
// step 2's read and Pass[5] is step 7's.
const std::map<char, ModelReads> kReads = {
    {'A', {"470F/2", {"4728/4", "4700/2", "4718/8", "4700/2", "471C/3", "4733/1"},
           {"4731/1", "4710/8", "4718/8", "4708/8", "4701/7"}}},
    {'B', {"4724/2", {"4717/4", "4700/4", "4728/8", "4700/4", "4723/7", "4751/1"},
           {"4720/8", "4710/8", "4718/8", "4708/8", "4701/7"}}},
    {'C', {"4751/1", {"471A/6", "4700/4", "4728/8", "4700/4", "4723/6", "4751/1"},
           {"4720/8", "4710/8", "4718/8", "4708/8", "4701/7"}}},
};

std::string On(int slot, const std::string& read) { return std::to_string(slot) + ":" + read; }

// The loop is step-major: every slot gets a step's read before any slot gets the next one. With
// slots {0, 2} that gives 0:step 2, 2:step 2, 0:step 3 and so on.
void AppendPass(Sequence& out, const std::vector<int>& slots, const ModelReads& reads) {
    for (const auto& read : reads.Pass)
        for (int slot : slots) out.push_back(On(slot, read));
}

void AppendParameterBlock(Sequence& out, int slot, const ModelReads& reads) {
    for (const auto& read : reads.ParameterBlock) out.push_back(On(slot, read));
}

class OneSlotPerModel : public ::testing::TestWithParam<char> {};

// The first Connect sets WantParameterRead, so the first pass ends with the parameter block. The
// following passes run back to back because the flag is then off. The flag is set again between
// passes here.
TEST_P(OneSlotPerModel, IdentifiesThenLoopsThePassAndReadsParametersOnlyWhenWanted) {
    const ModelReads& reads = kReads.at(GetParam());
    CycleRun run;
    run.Connect(1, {GetParam()});

    Sequence expected = {"1:id", On(1, reads.Features)};
    AppendPass(expected, {1}, reads);
    AppendParameterBlock(expected, 1, reads);
    AppendPass(expected, {1}, reads);
    AppendPass(expected, {1}, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);

    run.State.WantParameterRead = true;
    Sequence again;
    AppendPass(again, {1}, reads);  // the pass under way ends first
    AppendParameterBlock(again, 1, reads);
    EXPECT_EQ(run.Run(static_cast<int>(again.size())), again);
}

INSTANTIATE_TEST_SUITE_P(Models, OneSlotPerModel, ::testing::Values('A', 'B', 'C'));

class TwoSlotsPerModel : public ::testing::TestWithParam<char> {};

// Six pass reads on each of two slots, then one parameter block for slot 0, follow the
// identification sequence.
TEST_P(TwoSlotsPerModel, EachPassStepGoesToBothSlotsInSlotOrder) {
    const ModelReads& reads = kReads.at(GetParam());
    CycleRun run;
    run.Connect(0, {GetParam()});
    run.Connect(2, {GetParam()});

    // Slot 2 is identified when the first pass reaches it; the pass then starts again at step 2.
    Sequence expected = {"0:id", On(0, reads.Features), On(0, reads.Pass[0]), "2:id", On(2, reads.Features)};
    AppendPass(expected, {0, 2}, reads);
    AppendParameterBlock(expected, 0, reads);  // only the selected slot
    AppendPass(expected, {0, 2}, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Models, TwoSlotsPerModel, ::testing::Values('A', 'B', 'C'));

// Level bits 2 are below 4, so the features step reads 4751/1 and the pass swaps in the short
// 4728/1 and 4700/2 reads. Each pass end refreshes the panel instead of reading the block: two
// passes give two refreshes, but it is shown once.
TEST(PollCycle, RestrictedModelCReadsTheShortBlocksAndRefreshesThePanelInsteadOfReadingParameters) {
    CycleRun run;
    run.Connect(0, {kModelC, /*LevelBits=*/2});
    const Sequence pass = {"0:4728/1", "0:4700/2", "0:4728/1", "0:4700/2", "0:4728/1", "0:4751/1"};
    Sequence expected = {"0:id", "0:4751/1"};
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
    EXPECT_FALSE(run.State.WantParameterRead);
    EXPECT_EQ(run.View.Count("RefreshParameterPanel"), 2);
    EXPECT_EQ(run.View.Count("ShowParameterPanel"), 1);
    EXPECT_TRUE(run.State.ParameterPanelShown);
}

// The 9 requests are the identification, the features read, one pass and the first read of the
// next. The pass end refreshes the panel once, but the panel is never shown.
TEST(PollCycle, RestrictedModelCPanelStaysBehindTheTrendView) {
    CycleRun run;
    run.State.TrendViewActive = true;
    run.Connect(0, {kModelC, /*LevelBits=*/1});
    run.Run(9);
    EXPECT_EQ(run.View.Count("RefreshParameterPanel"), 1);
    EXPECT_FALSE(run.View.ParameterPanelVisible);
    EXPECT_FALSE(run.State.ParameterPanelShown);
}

// The 5 requests are 0:id, 0:features, 0:step 2, 2:id and 2:features. Afterwards the 4762/5 status
// read follows each pass, for slot 2 only. Once its flag is cleared, the passes run back to back.
TEST(PollCycle, ProgramStatusIsReadOnlyFromSlotsWithARunningProgram) {
    const ModelReads& reads = kReads.at('B');
    CycleRun run;
    run.Connect(0, {kModelB});
    run.Connect(2, {kModelB, 8, /*ProgramRunning=*/true});
    run.Run(5);  // identification of both slots
    run.State.WantParameterRead = false;

    Sequence expected;
    AppendPass(expected, {0, 2}, reads);
    expected.push_back("2:4762/5");
    AppendPass(expected, {0, 2}, reads);
    expected.push_back("2:4762/5");
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);

    SlotAt(run.State, 2).ProgramStatusWanted = 0;
    Sequence stopped;
    AppendPass(stopped, {0, 2}, reads);
    AppendPass(stopped, {0, 2}, reads);
    EXPECT_EQ(run.Run(static_cast<int>(stopped.size())), stopped);
}

// AfterParameterBlock lists what the calibration part adds: the unlock write unless the slot is
// already unlocked, then the calibration reads for that model.
struct ServiceCase {
    const char* Name;
    ModelCode Model;
    bool Unlocked;
    Sequence AfterParameterBlock;
};

class ServiceMode : public ::testing::TestWithParam<ServiceCase> {};

// Run(8) covers the identification and one full pass, so the parameter block still wanted from
// Connect comes next. The calibration reads follow it because service mode is on.
TEST_P(ServiceMode, CalibrationBlockFollowsTheParameterBlock) {
    const ServiceCase& c = GetParam();
    const ModelReads& reads = kReads.at(c.Model);
    CycleRun run;
    run.Connect(0, {c.Model});
    run.Run(8);  // identification and the first pass
    run.State.ServiceMode = true;
    run.State.Unlocked = c.Unlocked;

    Sequence expected;
    AppendParameterBlock(expected, 0, reads);
    expected.insert(expected.end(), c.AfterParameterBlock.begin(), c.AfterParameterBlock.end());
    expected.push_back(On(0, reads.Pass[0]));  // then the pass starts again
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
    EXPECT_TRUE(run.State.ServiceControlsShown);
    EXPECT_TRUE(run.View.CalibrationControlsShown);
}

// Model A has no read at step 21, so its calibration block is the single 4720/8. The last argument
// names each case after its Name field.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceMode,
                         ::testing::Values(ServiceCase{"ModelB", kModelB, false, {"unlock", "0:4730/7", "0:4737/2"}},
                                           ServiceCase{"ModelCUnlocked", kModelC, true, {"0:4730/7", "0:4737/2"}},
                                           ServiceCase{"ModelA", kModelA, false, {"unlock", "0:4720/8"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PollCycle, LeavingServiceModeHidesTheCalibrationControlsAtTheNextParameterBlockEnd) {
    CycleRun run;
    run.Connect(0, {kModelB});
    run.State.ServiceMode = true;
    // That is 16 requests. Model B is not yet unlocked, so the 3 covers the unlock and two reads.
    run.Run(2 + 6 + 5 + 3);  // identification, pass, parameter block, unlock and calibration block
    ASSERT_TRUE(run.View.CalibrationControlsShown);

    run.State.ServiceMode = false;
    run.State.WantParameterRead = true;
    // One pass and one parameter block; the controls are hidden when that block ends.
    run.Run(6 + 5);
    EXPECT_FALSE(run.View.CalibrationControlsShown);
    EXPECT_FALSE(run.State.ServiceControlsShown);
}

// Run(7) ends with slot 0's step 2 after the restarted pass, so the step 3 read under way finishes
// first. Then slot 2 is identified again and gets a full pass and its own parameter block.
TEST(PollCycle, RestartOfTheSelectedSlotIdentifiesItThenReadsItsParameters) {
    const ModelReads& reads = kReads.at('B');
    CycleRun run;
    run.Connect(0, {kModelB});
    run.Connect(2, {kModelB});
    run.Run(7);  // into the pass; step 3 on slot 0 is the request under way
    run.State.SelectedSlot = 2;
    run.State.RestartSelected = true;
    run.State.WantParameterRead = true;

    Sequence expected = {On(0, reads.Pass[1]), "2:id", On(2, reads.Features)};
    AppendPass(expected, {0, 2}, reads);
    AppendParameterBlock(expected, 2, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
}

// The slot with no model is identified once when the pass reaches it. After that it is skipped,
// but it stays connected and counted.
TEST(PollCycle, SlotWithoutAModelLetterIsLeftOutWhileTheOtherSlotIsPolled) {
    const ModelReads& reads = kReads.at('B');
    CycleRun run;
    run.Connect(0, {kModelB});
    run.Connect(1, {kModelUnknown});

    Sequence expected = {"0:id", On(0, reads.Features), On(0, reads.Pass[0]), "1:id"};
    AppendPass(expected, {0}, reads);
    AppendParameterBlock(expected, 0, reads);
    AppendPass(expected, {0}, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(run.State.ConnectedCount, 2);
    EXPECT_TRUE(SlotAt(run.State, 1).Connected);
    EXPECT_EQ(run.View.Models[1], kModelUnknown);
}

// Slot 0 stays selected but has no model, so it gets no features read and no parameter block. Only
// slot 3 is polled through its passes.
TEST(PollCycle, SelectedSlotWithoutAModelLetterGetsNoParameterRead) {
    const ModelReads& reads = kReads.at('C');
    CycleRun run;
    run.Connect(0, {kModelUnknown});
    run.Connect(3, {kModelC});

    Sequence expected = {"0:id", "3:id", On(3, reads.Features)};
    AppendPass(expected, {3}, reads);
    AppendPass(expected, {3}, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
}

// With no slot ever identified, no pass can start, so the identification alternates between the
// two slots.
TEST(PollCycle, OnlySlotsWithoutAModelLetterAreIdentifiedAgainAndAgain) {
    CycleRun run;
    run.Connect(1, {kModelUnknown});
    run.Connect(3, {kModelUnknown});
    EXPECT_EQ(run.Run(6), (Sequence{"1:id", "3:id", "1:id", "3:id", "1:id", "3:id"}));
    EXPECT_EQ(run.State.ConnectedCount, 2);
}

TEST(PollCycle, SwitchingTheSelectedSlotOffDuringItsParameterReadKeepsPollingTheOther) {
    const ModelReads& reads = kReads.at('B');
    CycleRun run;
    run.Connect(3, {kModelB});
    run.Connect(0, {kModelB});
    // That is 18 requests. The pass is at step 12, the third read of the parameter block, so the
    // block runs from step 10.
    run.Run(2 + 2 + 12 + 2);  // both identified, a pass, two parameter steps of slot 3
    ASSERT_EQ(run.State.PollStep, 12);

    // What the engine does when the operator switches slot 3 off: the next slot on becomes selected.
    SlotAt(run.State, 3).Connected = false;
    run.State.ConnectedCount = 1;
    run.State.SelectedSlot = 0;
    run.State.WantParameterRead = true;

    // The block goes on at step 12 for the new selected slot instead of starting over. The pass
    // and a fresh block follow because the flag was set again.
    Sequence expected = {On(0, reads.ParameterBlock[2]), On(0, reads.ParameterBlock[3]),
                         On(0, reads.ParameterBlock[4])};
    AppendPass(expected, {0}, reads);
    AppendParameterBlock(expected, 0, reads);
    EXPECT_EQ(run.Run(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(run.State.ConnectedCount, 1);
}

TEST(PollCycle, LastSlotGoneLeavesNothingToPoll) {
    CycleRun run;
    run.Connect(0, {kModelB});
    run.Run(3);
    SlotAt(run.State, 0).Connected = false;
    run.State.ConnectedCount = 0;
    // With no slot connected, one advance must not bring ConnectedCount back above zero.
    AdvanceCycle(run.State, run.View);
    EXPECT_EQ(run.State.ConnectedCount, 0);
}

TEST(PollCycle, StaleConnectedCountWithNoSlotOnBecomesZero) {
    MonitorState state;
    RecordingMonitorView view;
    state.ConnectedCount = 2;
    state.PollStep = 5;
    // AdvanceCycle recounts when no slot is connected and sets the stale 2 to 0.
    AdvanceCycle(state, view);
    EXPECT_EQ(state.ConnectedCount, 0);
}

// --- the request table itself ---

struct RequestCase {
    int Step;
    ModelCode Model;
    int LevelBits;
    std::optional<PollRead> Expected;
};

// Shorthand for a plain read with kReadFunction.
std::optional<PollRead> R(int reg, int count) { return PollRead{kReadFunction, reg, count}; }

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, GivesTheReadOfTheStepForTheModel) {
    const RequestCase& c = GetParam();
    // A model code of zero prints as '?'.
    EXPECT_EQ(PollRequest(c.Step, c.Model, c.LevelBits), c.Expected)
        << "step " << c.Step << " model " << (c.Model ? c.Model : '?') << " level " << c.LevelBits;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RequestTable,
    ::testing::Values(
        RequestCase{0, kModelA, 8, PollRead{kIdentifyFunction, 0x0012, 3}},
        RequestCase{0, kModelUnknown, 0, PollRead{kIdentifyFunction, 0x0012, 3}},
        RequestCase{3, kModelUnknown, 0, std::nullopt},
        // restricted model C (level bits below 4)
        RequestCase{1, kModelC, 2, R(0x4751, 1)}, RequestCase{2, kModelC, 2, R(0x4728, 1)},
        RequestCase{3, kModelC, 1, R(0x4700, 2)}, RequestCase{4, kModelC, 0, R(0x4728, 1)},
        RequestCase{5, kModelC, 3, R(0x4700, 2)}, RequestCase{6, kModelC, 2, R(0x4728, 1)},
        RequestCase{7, kModelC, 2, R(0x4751, 1)}, RequestCase{8, kModelC, 2, R(0x4762, 5)},
        RequestCase{10, kModelC, 2, std::nullopt}, RequestCase{14, kModelC, 2, std::nullopt},
        RequestCase{20, kModelC, 2, std::nullopt}, RequestCase{21, kModelC, 2, std::nullopt},
        // level 4 is the first unrestricted one
        RequestCase{2, kModelC, 4, R(0x471A, 6)},
        // program status, calibration, and the reads no step names
        RequestCase{8, kModelA, 8, R(0x4762, 5)}, RequestCase{20, kModelA, 8, R(0x4720, 8)},
        RequestCase{20, kModelB, 8, R(0x4730, 7)}, RequestCase{21, kModelA, 8, std::nullopt},
        RequestCase{21, kModelC, 8, R(0x4737, 2)}, RequestCase{9, kModelB, 8, R(0x4700, 2)},
        RequestCase{17, kModelC, 1, R(0x4700, 2)}));

}  // namespace
}  // namespace tx
