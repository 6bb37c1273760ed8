// The parameter editor between the monitor engine, the panel and the operator.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/message_texts.h"
#include "monitor/panel_visibility.h"
#include "device/register_map.h"
#include "monitor/poll_cycle.h"
#include "parameter_test_support.h"
#include "support/recording_monitor_view.h"
#include "support/recording_requests.h"
#include "parameters/parameter_editor.h"

namespace tx {
namespace {

using C = Control;

// Drives a ParameterEditor over a MonitorState, with recording doubles for the panel, the monitor
// view and the request queue. RecordingPanel counts full panel shows, keeps the last state shown
// and keeps every note the editor puts beside a control or beside the key list. The fixture's
// Select makes slot 1 the one connected, selected device. Answer feeds one poll step's words the
// way the engine does, and reveals the panel once the editor reports the parameter block complete.
// Each test then checks the panel, the queued writes' registers and values, or the notes left
// after a request ends.
class RecordingPanel : public ParameterPanelView {
public:
    // Counts every full redraw; CompleteReadShowsThePanelAndSetsTheMenus expects six.
    int Shows = 0;
    // A copy of the latest state shown, which tests read as panel.Last[control] for text, item and
    // the enabled and visible flags.
    ParameterPanelState Last;
    void ShowPanelState(const ParameterPanelState& state) override {
        ++Shows;
        Last = state;
    }
    // Notes beside a control, in arrival order; a refused write adds exactly one.
    std::vector<std::pair<Control, std::string>> Notes;
    void ShowEntryNote(Control control, const std::string& note) override { Notes.emplace_back(control, note); }
    // Notes beside the key list, each paired with the security level it concerns.
    std::vector<std::pair<int, std::string>> KeyNotes;
    void ShowKeyNote(int level, const std::string& note) override { KeyNotes.emplace_back(level, note); }
};

// Shared by the plain tests and, through KeyChangeEnd, by the key-change cases.
class Editor : public ::testing::Test {
protected:
    MonitorState state;
    RecordingMonitorView view;
    RecordingPanel panel;
    testing::RecordingRequests requests;
    // Declared last because members are built in declaration order, so the editor's references to
    // requests, state, remembered key states and view point at objects that already exist.
    ParameterEditor editor{requests, state, state.RememberedKeyStates, view};
    // Null when nothing was queued, so tests ASSERT_NE before reading through it.
    const WriteRequest* Last() const { return requests.Writes.empty() ? nullptr : &requests.Writes.back().Request; }

    // Besides setting the slot, Select attaches the panel, and attaching triggers the panel's
    // first show.
    void Select(ModelCode model, int level = 8, int comWrite = 1) {
        state.SelectedSlot = 1;
        DeviceSlot& slot = SlotAt(state, 1);
        slot.Connected = true;
        slot.Model = model;
        slot.SecurityLevelBits = level;
        slot.ComWriteEnabled = comWrite;
        state.ConnectedCount = 1;
        editor.SetPanelView(&panel);
    }

    // The words overwrite AnswerWords from index 0 without clearing it, so only AnswerWordCount
    // bounds what belongs to this step.
    void Answer(int step, const std::vector<int>& words) {
        state.PollStep = step;
        state.AnswerWordCount = static_cast<int>(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) state.AnswerWords[i] = words[i];
        // As the engine does: the panel is revealed once the editor says the block is complete.
        if (editor.DecodeParameterBlock(BlockAnswerOf(state), SlotAt(state, state.SelectedSlot))) {
            RevealParameterPanel(state, view);
        }
    }

    // A model B device: alarm modes 1, 0, 0; running; unit C; 1 decimal; write enabled.
    void ReadModelBBlock() {
        // These are steps 10 to 14 in order, and only the fifth completes the block.
        Answer(10, {1, 0, 0, 1, 1, 1, 1, 0});
        Answer(11, {0, 100, 0, 10, 10, 100, 0, 1});
        Answer(12, {0, 0, 0, 20, 20, 0, 0, 0});
        Answer(13, {100, 100, 0, 0, 200, 240, 60, 0});
        Answer(14, {1000, 0, 0, 4000, 0, 50, 50});
    }
};

TEST_F(Editor, CompleteReadShowsThePanelAndSetsTheMenus) {
    Select(kModelB);
    Answer(10, {1, 0, 0, 1, 1, 1, 1, 0});
    // After step 10 alone the block is incomplete, so the panel stays hidden.
    EXPECT_FALSE(view.ParameterPanelVisible);
    Answer(11, {0, 100, 0, 10, 10, 100, 0, 1});
    Answer(12, {0, 0, 0, 20, 20, 0, 0, 0});
    Answer(13, {100, 100, 0, 0, 200, 240, 60, 0});
    EXPECT_FALSE(view.ParameterPanelVisible);
    Answer(14, {1000, 0, 0, 4000, 0, 50, 50});
    // Step 14 is what completes the block and reveals the panel.
    EXPECT_TRUE(view.ParameterPanelVisible);
    EXPECT_TRUE(state.ParameterPanelShown);
    EXPECT_TRUE(view.MenuEnabled[MonitorMenu::Upload]);
    EXPECT_TRUE(view.MenuEnabled[MonitorMenu::RampSoakProgram]);
    // Shown with one decimal place, so 100.0, 400.0 and 20.0 come from raw words of 1000, 4000 and
    // 200.
    EXPECT_EQ(panel.Last[C::SV].Text, "100.0");
    EXPECT_EQ(panel.Last[C::RangeHi].Text, "400.0");
    EXPECT_EQ(panel.Last[C::Pb].Text, "20.0");
    EXPECT_EQ(panel.Last[C::RunStop].Item, 1);
    EXPECT_EQ(panel.Shows, 6);  // the view at selection, then once per step
}

// The block completes and RevealParameterPanel is still called; only the trend view flag keeps the
// panel down.
TEST_F(Editor, TrendViewKeepsThePanelHidden) {
    Select(kModelB);
    state.TrendViewActive = true;
    ReadModelBBlock();
    EXPECT_FALSE(view.ParameterPanelVisible);
    EXPECT_FALSE(state.ParameterPanelShown);
}

TEST_F(Editor, SvEntryQueuesTheWrite) {
    Select(kModelB);
    ReadModelBBlock();
    // With one decimal, "123.4" is scaled by ten to 1234 and queued as a panel-owned write to
    // model B's SV register.
    editor.EnterText(C::SV, "123.4");
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(requests.Writes.back().Owner, RequestOwner::Panel);
    EXPECT_EQ(Last()->Register, 0x4701);
    EXPECT_EQ(Last()->Value, 1234);
    EXPECT_EQ(editor.Panel()[C::SV].Text, "123.4");  // kept as typed until the device's value is read back

    editor.EnterText(C::SV, "50");  // the engine replaces the value of the write still waiting
    // "50" takes the same scaling to 500, replacing the earlier value of the write that is still
    // waiting.
    EXPECT_EQ(Last()->Value, 500);
}

// The device refuses the value: the reason stands beside the box it was typed in.
TEST_F(Editor, ARefusedWriteIsSaidBesideItsControl) {
    Select(kModelB);
    ReadModelBBlock();
    editor.EnterText(C::SV, "500.0");
    ASSERT_EQ(requests.Writes.size(), 1u);
    // The editor registers itself as the write's listener, and the test plays the engine by ending
    // the request through it.
    RequestListener* listener = requests.Writes[0].Listener;
    ASSERT_NE(listener, nullptr);
    // The ending names register 0x4701, and that register is what ties the refusal to the SV box.
    listener->RequestEnded(RequestOwner::Panel,
                           RequestEnding{RequestEnd::Refused, "the controller refused it (illegal data)", 0, 0, 0x4701});
    ASSERT_EQ(panel.Notes.size(), 1u);
    EXPECT_EQ(panel.Notes[0].first, C::SV);
    EXPECT_EQ(panel.Notes[0].second, "the controller refused it (illegal data)");
    listener->RequestEnded(RequestOwner::Panel, RequestEnding{RequestEnd::Done, {}, 0, 0, 0x4701});
    EXPECT_EQ(panel.Notes.size(), 1u) << "told once; a later end of the same register is another write's";
}

// How a key change of level 2 (from Enable to Disable) ends, beside its list.
struct KeyEndCase {
    // This becomes the generated test name.
    const char* Name;
    // This is typed into the password dialog.
    const char* Key;
    std::optional<RequestEnding> Ending;  // none: nothing was queued
    int ReadBack;                         // the key's state the device shows afterwards
    const char* Note;                     // empty: no note
};

// Adds a KeyEndCase parameter to the Editor fixture.
class KeyChangeEnd : public Editor, public ::testing::WithParamInterface<KeyEndCase> {};

TEST_P(KeyChangeEnd, IsSaidBesideTheList) {
    const KeyEndCase& c = GetParam();
    Select(kModelC);
    // Level 2 is remembered as 1, and closing the list with 0 for level 2 opens the password
    // dialog for that level's key register.
    state.RememberedKeyStates = {0, 1, 0};
    editor.OpenKeyList();
    editor.CloseKeyList(2, 0);
    ASSERT_TRUE(editor.PasswordDialogShown(LevelKeyRegister(2)));
    editor.PasswordDialogClosed(c.Key);
    // A write is queued only for cases with an Ending; the three-character key and the empty key
    // stop before queuing.
    ASSERT_EQ(requests.Writes.size(), c.Ending ? 1u : 0u);
    if (c.Ending) requests.Writes[0].Listener->RequestEnded(RequestOwner::LevelKey, *c.Ending);
    SecurityDisplay held;
    held.ValuesShown = false;  // a display during another key change judges nothing
    editor.SecurityShown(held);
    SecurityDisplay read;
    // KeyStates[1] is level 2's state: reading back 0 means the change took, and 1 means the
    // remembered state was kept.
    read.KeyStates = {0, c.ReadBack, 0};
    editor.SecurityShown(read);
    editor.SecurityShown(read);  // said once
    if (std::string(c.Note).empty()) {
        EXPECT_TRUE(panel.KeyNotes.empty());
    } else {
        ASSERT_EQ(panel.KeyNotes.size(), 1u);
        EXPECT_EQ(panel.KeyNotes[0], (std::pair<int, std::string>{2, c.Note}));
    }
}

// Each case is named by its Name field.
INSTANTIATE_TEST_SUITE_P(
    Ends, KeyChangeEnd,
    ::testing::Values(
        KeyEndCase{"RightKey", "ABCD", RequestEnding{RequestEnd::Done, {}, 0, 0, 0}, 0, "Done: the controller changed Level 2 Key"},
        KeyEndCase{"WrongKey", "ABCE", RequestEnding{RequestEnd::Done, {}, 0, 0, 0}, 1,
                   "Wrong key: the controller kept Level 2 Key as it was"},
        KeyEndCase{"Refused", "ABCD", RequestEnding{RequestEnd::Refused, "the controller refused it (illegal data)", 0, 0, 0}, 1,
                   "Key not changed: the controller refused it (illegal data)"},
        KeyEndCase{"Cancelled", "ABCD", RequestEnding{RequestEnd::Cancelled, "another device was selected", 0, 0, 0}, 1,
                   "Key not changed: another device was selected"},
        KeyEndCase{"TooShort", "ABC", std::nullopt, 1, "Nothing sent: a key has 4 digits"},
        KeyEndCase{"CancelledDialog", "", std::nullopt, 1, ""}),
    [](const ::testing::TestParamInfo<KeyEndCase>& info) { return std::string(info.param.Name); });

TEST_F(Editor, LinearInputTakesWholeTemperatures) {
    Select(kModelB);
    ReadModelBBlock();
    Answer(12, {14, 0, 0, 20, 20, 0, 0, 0});  // input type 0~10V
    // For a linear input, "12.34" becomes the whole number 12 instead of a tenths value of 123.
    editor.EnterText(C::RangeHi, "12.34");
    EXPECT_EQ(Last()->Register, 0x4704);
    EXPECT_EQ(Last()->Value, 12);
}

TEST_F(Editor, WriteDisabledModelARefusesEntriesAndIgnoresLists) {
    // Model A at security bits 0 with communication write off.
    Select(kModelA, 0, 0);
    // A typed entry is refused with the wrong-model error line and no write.
    editor.EnterText(C::SV, "10");
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_EQ(view.ErrorLine, msg::kWrongModelFunction);

    view.ErrorLine.clear();
    // A list choice is taken silently: there is no write and no error, yet the panel keeps the
    // chosen item.
    editor.ChooseItem(C::CtrlSet, 1);
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_TRUE(view.ErrorLine.empty());
    EXPECT_EQ(editor.Panel()[C::CtrlSet].Item, 1);  // the list keeps the choice

    // ComWrite itself is still written while communication write is off.
    editor.ChooseItem(C::ComWrite, 1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->Register, 0x471A);
    EXPECT_EQ(Last()->Value, 1);
}

TEST_F(Editor, ModelCDecimalBoxRedrawsFromTheNextRead) {
    Select(kModelC);
    // For model C, choosing a decimal place queues no register write; it asks for one reread and
    // hands the choice, 0, to the requests.
    editor.ChooseItem(C::Pointer, 0);
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_EQ(requests.Rereads, 1);
    EXPECT_EQ(requests.DecimalPoint, 0);
    Answer(10, {1, 0, 0, 1, 1, 0, 1, 0});  // unit C: "None" means tenths shown rounded
    EXPECT_EQ(SlotAt(state, 1).DecimalPoint, kTenthsRounded);
    // With tenths shown rounded, raw 2345 (234.5) is shown as 235.
    Answer(14, {2345, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(editor.Panel()[C::SV].Text, "235");
    EXPECT_EQ(editor.Panel()[C::Pointer].Item, kNoItem);
}

TEST_F(Editor, RestrictedModelCShowsNotAvailable) {
    // Model C at security bits 2.
    Select(kModelC, 2);
    // No block is read here, so the output kinds and SV are set by hand and RefreshParameterPanel
    // works from the slot alone.
    SlotAt(state, 1).Out1Kind = 0;
    SlotAt(state, 1).Out2Kind = 2;
    SlotAt(state, 1).SvRaw = 1000;  // polled at every level
    SlotAt(state, 1).DecimalPoint = 1;
    editor.RefreshParameterPanel();
    EXPECT_EQ(panel.Last[C::SV].Text, "100.0");
    // Pb shows N/A while RangeLo stays blank, so the two kinds of unavailable value are shown
    // differently.
    EXPECT_EQ(panel.Last[C::Pb].Text, "N/A");
    EXPECT_EQ(panel.Last[C::RangeLo].Text, "");
    EXPECT_TRUE(panel.Last[C::SV].Enabled);
    EXPECT_FALSE(panel.Last[C::AT].Enabled);
    // At this level the lock list shows the "not SV" item, and the PID group and both menus are
    // off.
    EXPECT_EQ(panel.Last[C::LockStatus].Item, kLockNotSvItem);
    EXPECT_TRUE(panel.Last[C::Out1Sel].Visible);
    EXPECT_FALSE(panel.Last[C::HeatCool].Visible);
    EXPECT_FALSE(panel.Last.GroupOn(PanelGroup::Pid));
    EXPECT_FALSE(view.MenuEnabled[MonitorMenu::Upload]);
    EXPECT_FALSE(view.MenuEnabled[MonitorMenu::RampSoakProgram]);
}

TEST_F(Editor, PollCycleRefreshesARestrictedModelC) {
    // The poll cycle asks the window, which hands the request to the editor.
    struct Forwarding : RecordingMonitorView {
        ParameterEditor* Editor = nullptr;
        void RefreshParameterPanel() override { Editor->RefreshParameterPanel(); }
    } window;
    // This second editor is bound to the forwarding window, so a refresh the poll cycle asks of
    // the window lands here.
    ParameterEditor forwarded(requests, state, state.RememberedKeyStates, window);
    window.Editor = &forwarded;
    // Select attaches the panel to the fixture's editor; the next line attaches it to the
    // forwarded one too.
    Select(kModelC, 1);
    forwarded.SetPanelView(&panel);
    SlotAt(state, 1).ProgramStatusWanted = 0;
    state.PolledSlot = 1;
    state.PollStep = 7;
    // From step 7 with ProgramStatusWanted at 0, AdvanceCycle moves on to kStepPassFirst and
    // refreshes the panel through the window.
    AdvanceCycle(state, window);
    EXPECT_EQ(state.PollStep, kStepPassFirst);
    EXPECT_EQ(panel.Last[C::Ti].Text, "N/A");
    // Level 1 shows the "all" lock item, where level 2 showed "not SV".
    EXPECT_EQ(panel.Last[C::LockStatus].Item, kLockAllItem);
    EXPECT_TRUE(window.ParameterPanelVisible);
}

TEST_F(Editor, NoSelectedDeviceTakesNoEdits) {
    // With no slot selected, both entries are dropped before any write or any view call.
    state.SelectedSlot = kNoSlot;
    editor.EnterText(C::SV, "10");
    editor.ChooseItem(C::CtrlSet, 1);
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_TRUE(view.Calls.empty());
}

TEST_F(Editor, CalibrationAndProgramDisplayParts) {
    Select(kModelA);
    // On model A with these flags, the RTD offset and OutputType1 are visible, while OutputType2
    // and the mV gain are not.
    editor.ShowCalibrationControls(true, false);
    EXPECT_TRUE(panel.Last[C::RTDOfs].Visible);
    EXPECT_TRUE(panel.Last[C::OutputType1].Visible);
    EXPECT_FALSE(panel.Last[C::OutputType2].Visible);
    EXPECT_FALSE(panel.Last[C::mVGain].Visible);
    CalibrationDisplay values;
    values.OutputType1Item = 7;  // not an item: no selection
    values.RTDOfs = "-0.5";
    editor.ShowCalibrationValues(values);
    EXPECT_EQ(panel.Last[C::OutputType1].Item, kNoItem);
    EXPECT_EQ(panel.Last[C::RTDOfs].Text, "-0.5");

    // The program display and the SV box replace each other, so showing one hides the other.
    editor.ShowProgramDisplay(2);
    EXPECT_TRUE(panel.Last[C::ProgDisp].Visible);
    EXPECT_EQ(panel.Last[C::ProgDisp].Item, 2);
    EXPECT_FALSE(panel.Last[C::SV].Visible);
    editor.ShowSvEdit();
    EXPECT_FALSE(panel.Last[C::ProgDisp].Visible);
    EXPECT_TRUE(panel.Last[C::SV].Visible);
}

}  // namespace
}  // namespace tx
