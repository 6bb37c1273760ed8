// Security display, level keys and the password dialog's entry, the hidden box's service code, and the two
// device commands of the PV tuning group.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/message_texts.h"
#include "device/register_map.h"
#include "support/recording_monitor_view.h"
#include "support/recording_requests.h"
#include "monitor/status_decoders.h"
#include "parameters/parameter_editor.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// --- the security display ---------------------------------------------------------------------------

struct DisplayCase {
    int LevelBits;
    int KeyBits;
    bool KeyWriteUnderWay;
    bool LevelEnabled;
    int LevelItem;
    std::array<int, 3> KeyStates;
};

class SecurityDisplayRule : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(SecurityDisplayRule, FollowsTheDeviceUnlessAKeyChangeIsUnderWay) {
    const DisplayCase& c = GetParam();
    MonitorState state;
    RecordingMonitorView view;
    // ShowSecurity reads slot 0, so slot 0 is made both the selected and the polled slot.
    state.SelectedSlot = state.PolledSlot = 0;
    DeviceSlot& slot = SlotAt(state, 0);
    slot.Connected = true;
    slot.Model = kModelC;
    slot.SecurityLevelBits = c.LevelBits;
    slot.KeyEnableBits = c.KeyBits;
    // What the group showed before: level "PV,SV", keys 1 and 3 enabled.
    state.SecurityLevelShown = 2;
    state.RememberedKeyStates = {1, 0, 1};
    // While a key write is under way, the level item and the key boxes keep what was shown before.
    // The enabled state of the level list still follows the device's level bits.
    state.LevelKeyWrite = c.KeyWriteUnderWay;

    ShowSecurity(state, view);
    ASSERT_TRUE(view.Security.has_value());
    EXPECT_EQ(view.Security->LevelEnabled, c.LevelEnabled);
    // The values are hidden exactly while a key write is under way.
    EXPECT_EQ(view.Security->ValuesShown, !c.KeyWriteUnderWay);
    EXPECT_EQ(view.Security->LevelItem, c.LevelItem);
    EXPECT_EQ(view.Security->KeyStates, c.KeyStates);
    // The remembered key states are rewritten to whatever is shown. In the held cases they stay
    // {1, 0, 1}. Otherwise they become the device's key bits: bit 0 is key 1, bit 1 is key 2 and
    // bit 2 is key 3.
    EXPECT_EQ(state.RememberedKeyStates, c.KeyStates);
}

// The lowest set level bit picks the item: bit 0 gives item 3, bit 1 gives item 2, bit 2 gives
// item 1, and no bit gives item 0. So 6 (bits 1 and 2) shows item 2. Bit 3 alone (8) disables the
// list and shows item 0.
INSTANTIATE_TEST_SUITE_P(BitPatterns, SecurityDisplayRule,
                         ::testing::Values(DisplayCase{8, 0, false, false, 0, {0, 0, 0}},  // unlock all, no key
                                           DisplayCase{4, 2, false, true, 1, {0, 1, 0}},   // read all, SV, AT
                                           DisplayCase{2, 4, false, true, 2, {0, 0, 1}},   // PV,SV
                                           DisplayCase{1, 7, false, true, 3, {1, 1, 1}},   // all lock
                                           DisplayCase{0, 1, false, true, 0, {1, 0, 0}},   // no level bit: item 0
                                           DisplayCase{6, 3, false, true, 2, {1, 1, 0}},   // bit 1 before bit 2
                                           DisplayCase{5, 5, false, true, 3, {1, 0, 1}},   // bit 0 before all
                                           DisplayCase{8, 0, true, false, 2, {1, 0, 1}},   // held: what was shown stays
                                           DisplayCase{1, 6, true, true, 2, {1, 0, 1}}));

// --- the password dialog's entry -----------------------------------------------------------------------

TEST(KeyEntry, AnyCharacterOutsideHexadecimalEmptiesTheBox) {
    // Lowercase digits are kept as uppercase. A single character outside 0-9, A-F and a-f empties
    // the whole entry rather than being dropped alone; this covers a space, a minus sign and the
    // escaped bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},     {"0", "0"}, {"12ab", "12AB"}, {"aF9", "AF9"}, {"12G", ""}, {"A B", ""},
        {"12-4", ""}, {"*", ""},  {"\xC3\xA9", ""}, {"zzzz", ""},   {"1x", ""},
    };
    // The typed text goes into the failure message, so a failing case names itself.
    for (const auto& [typed, kept] : cases) EXPECT_EQ(FilterKeyEntry(typed), kept) << typed;
}

TEST(KeyEntry, OnlyFourHexadecimalDigitsMakeAKey) {
    EXPECT_EQ(KeyWord("12AB"), 0x12AB);
    EXPECT_EQ(KeyWord("12ab"), 0x12AB);
    EXPECT_EQ(KeyWord("FFFF"), 0xFFFF);
    EXPECT_EQ(KeyWord("0000"), 0);
    // Anything other than exactly four hexadecimal digits yields an empty result. This covers
    // zero, three or five characters, a leading space or sign, and a "0x" prefix.
    for (const char* text : {"", "123", "12345", "12G4", " 123", "-123", "0x12"}) EXPECT_FALSE(KeyWord(text)) << text;
}

// --- key change through the parameter editor ------------------------------------------------------------

class KeyChange : public ::testing::Test {
protected:
    MonitorState state;
    RecordingMonitorView view;
    testing::RecordingRequests requests;
    // The editor is declared after the state, view and recorder it is built from, so they exist
    // when it is constructed. It also gets the state's remembered key states, which the tests read
    // back to see the key choices.
    ParameterEditor editor{requests, state, state.RememberedKeyStates, view};

    // There are two connected model C slots at addresses 1 and 2, each reporting level bit 3 and
    // key 1 enabled. The remembered key states match those bits.
    void SetUp() override {
        for (int slot : {0, 1}) {
            DeviceSlot& device = SlotAt(state, slot);
            device.Connected = true;
            device.Model = kModelC;
            device.Address = slot + 1;
            device.SecurityLevelBits = 8;
            device.KeyEnableBits = 1;
        }
        state.ConnectedCount = 2;
        state.SelectedSlot = 0;
        state.RememberedKeyStates = {1, 0, 0};
    }

    // Opens and closes the list of `level` with `index`, and shows the dialog for the register asked for.
    bool Choose(int level, int index) {
        editor.OpenKeyList();
        // Counting the dialog calls before closing the list tells a newly shown dialog from an
        // earlier one.
        const int before = view.Count("ShowPasswordDialog");
        editor.CloseKeyList(level, index);
        // True only if closing the list showed a new dialog and the editor reports the dialog for
        // that level's key register.
        return view.Count("ShowPasswordDialog") > before && editor.PasswordDialogShown(LevelKeyRegister(level));
    }
    // Null while nothing has been written.
    const WriteRequest* Last() const { return requests.Writes.empty() ? nullptr : &requests.Writes.back().Request; }
};

// Choosing key 2 updates the remembered states and holds the display before any write. The
// lowercase "A1b2" still becomes 0xA1B2. The write is owned by LevelKey and the hold lasts until
// that write ends.
TEST_F(KeyChange, ALevelTwoKeyGoesToItsRegisterAsOneWord) {
    ASSERT_TRUE(Choose(2, 1));
    EXPECT_TRUE(requests.Held);
    EXPECT_TRUE(requests.Writes.empty()) << "nothing before the key";
    EXPECT_EQ(state.RememberedKeyStates, (std::array<int, 3>{1, 1, 0}));
    editor.PasswordDialogClosed("A1b2");
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(requests.Writes.back().Owner, RequestOwner::LevelKey);
    EXPECT_EQ(Last()->Register, 0x106F);
    EXPECT_EQ(Last()->Value, 0xA1B2);
    EXPECT_TRUE(Last()->LevelKey);
    EXPECT_TRUE(requests.Held) << "until the key's write has ended";
    EXPECT_FALSE(Last()->Unlock) << "a key needs no unlock";
    // A Done ending for the key register is what releases the hold.
    editor.RequestEnded(RequestOwner::LevelKey, RequestEnding{RequestEnd::Done, {}, 0, 0, 0x106F});
    EXPECT_FALSE(requests.Held);
}

// Each level has its own key register: level 1 is 0x106E, level 2 is 0x106F and level 3 is 0x1070.
// Index 0 for key 1 and index 1 for key 3 differ from the remembered {1, 0, 0}, so both open the
// dialog.
TEST_F(KeyChange, KeysOfLevelOneAndThreeGoToTheirRegisters) {
    ASSERT_TRUE(Choose(1, 0));
    editor.PasswordDialogClosed("0001");
    EXPECT_EQ(Last()->Register, 0x106E);
    EXPECT_EQ(Last()->Value, 1);
    ASSERT_TRUE(Choose(3, 1));
    editor.PasswordDialogClosed("FFFF");
    EXPECT_EQ(Last()->Register, 0x1070);
    EXPECT_EQ(Last()->Value, 0xFFFF);
}

// With the slot's COM write switch at 0, the key is still sent as its one write.
TEST_F(KeyChange, TheKeyIsNotSubjectToTheCommunicationWriteSwitch) {
    SlotAt(state, 0).ComWriteEnabled = 0;
    ASSERT_TRUE(Choose(2, 1));
    editor.PasswordDialogClosed("1234");
    EXPECT_EQ(requests.Writes.size(), 1u);
}

TEST_F(KeyChange, AnythingButFourDigitsSendsNothingAndEndsTheChange) {
    for (const char* text : {"", "123", "12345", "12G4", "abc"}) {
        // The index is the opposite of the remembered state for key 2, because choosing what the
        // list already shows opens no dialog (see the test below).
        ASSERT_TRUE(Choose(2, state.RememberedKeyStates[1] == 0 ? 1 : 0)) << text;
        editor.PasswordDialogClosed(text);
        EXPECT_TRUE(requests.Writes.empty()) << text;
        EXPECT_FALSE(requests.Held) << text;
    }
}

TEST_F(KeyChange, TheChoiceTheListAlreadyShowsOpensNoDialog) {
    // Key 1 is already 1 and key 2 already 0, so neither choice differs from the list.
    EXPECT_FALSE(Choose(1, 1));
    EXPECT_FALSE(Choose(2, 0));
    EXPECT_EQ(view.Count("ShowPasswordDialog"), 0);
    EXPECT_FALSE(requests.Held) << "nothing to hold the display for";
    EXPECT_TRUE(requests.Writes.empty());
}

// The key is dropped in three ways: the selection moves to slot 1, the slot's address changes from
// 1 to 9, or the slot disconnects. Each time nothing is written and nothing stays held.
TEST_F(KeyChange, TheKeyGoesToNobodyOnceTheSelectionOrTheAddressMoved) {
    ASSERT_TRUE(Choose(2, 1));
    state.SelectedSlot = 1;  // the slot went off meanwhile, or another was selected
    editor.PasswordDialogClosed("1234");
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_FALSE(requests.Held);

    state.SelectedSlot = 0;
    // Index 0 now, since the first round left key 2 at 1 and the choice must differ from the list.
    ASSERT_TRUE(Choose(2, 0));
    SlotAt(state, 0).Address = 9;
    editor.PasswordDialogClosed("1234");
    EXPECT_TRUE(requests.Writes.empty());

    SlotAt(state, 0).Address = 1;
    ASSERT_TRUE(Choose(2, 1));
    SlotAt(state, 0).Connected = false;
    editor.PasswordDialogClosed("1234");
    EXPECT_TRUE(requests.Writes.empty());
}

TEST_F(KeyChange, TheDialogKeepsTheRegisterItWasShownFor) {
    // The level check asks for the level 2 entry key; a second request while the dialog is open changes
    // neither the dialog nor where the key goes.
    ASSERT_TRUE(editor.PasswordDialogShown(0x106C));
    // A second request while the dialog is open is refused and does not move the target register.
    EXPECT_FALSE(editor.PasswordDialogShown(0x106B));
    editor.PasswordDialogClosed("5A5A");
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->Register, 0x106C);
    EXPECT_EQ(Last()->Value, 0x5A5A);
    // Closing the dialog with a key leaves it reported as not open.
    EXPECT_FALSE(editor.PasswordDialogOpen());
}

// With no selected slot, the dialog is refused and the display is not held.
TEST_F(KeyChange, NoDialogWithoutASelectedDevice) {
    state.SelectedSlot = kNoSlot;
    editor.OpenKeyList();
    EXPECT_FALSE(editor.PasswordDialogShown(0x106C));
    EXPECT_FALSE(requests.Held);
}

// --- the hidden box and the commands ---------------------------------------------------------------------

class ServiceCode : public ::testing::Test {
protected:
    MonitorState state;
    RecordingMonitorView view;
    testing::RecordingRequests requests;
    ParameterEditor editor{requests, state, state.RememberedKeyStates, view};
    // The prompter is not given to the editor; each RunCommand call receives it.
    test::RecordingPrompter prompter;

    // Each call replaces the recorder with a fresh one, so writes from an earlier Select are gone.
    // The config sets the service code "Svc9" and the unlock code 0x1357 that command writes
    // carry. The level bits default to 8.
    void Select(ModelCode model, int comWrite, int level = 8) {
        state.SelectedSlot = 0;
        state.ConnectedCount = 1;
        DeviceSlot& slot = SlotAt(state, 0);
        slot.Connected = true;
        slot.Model = model;
        slot.ComWriteEnabled = comWrite;
        slot.SecurityLevelBits = level;
        // The recorder is reassigned in place rather than replaced, so the editor, which was built
        // on this same object, sees the fresh one.
        requests = testing::RecordingRequests{};
        AppConfig config;
        config.ServiceAccessCode = "Svc9";
        config.UnlockCode = 0x1357;
        editor.SetConfig(config);
    }
    const WriteRequest* Last() const { return requests.Writes.empty() ? nullptr : &requests.Writes.back().Request; }
};

TEST_F(ServiceCode, OnModelAWithWriteDisabledChangesNothing) {
    Select(kModelA, 0);
    editor.EnterCode("Svc9");
    // On model A with the COM write switch at 0, the code asks for no service mode change at all;
    // the service mode stays unset.
    EXPECT_FALSE(requests.ServiceMode.has_value());
}

TEST_F(ServiceCode, OnAnyModelCStartsTheServiceModeAndHidesTheSecurityGroup) {
    // Model C with writing disabled and level bit 0: the security group is shown before the code
    // is entered.
    Select(kModelC, 0, 1);
    editor.RefreshParameterPanel();
    EXPECT_TRUE(editor.Panel().SecurityGroupShown);
    editor.EnterCode("Svc9");
    EXPECT_EQ(requests.ServiceMode, true);
    EXPECT_FALSE(editor.Panel().SecurityGroupShown);
    // The box still holds the code: a later layout pass keeps the group hidden, even once the service mode
    // ended with a change of selection.
    editor.RefreshParameterPanel();
    EXPECT_FALSE(editor.Panel().SecurityGroupShown);
}

TEST_F(ServiceCode, IsComparedExactly) {
    Select(kModelB, 1);
    // Case, a leading or trailing space, or a prefix of the code all count as other text. Each of
    // them asks for the service mode off rather than leaving it untouched.
    for (const char* text : {"svc9", "Svc9 ", " Svc9", "Svc", ""}) {
        editor.EnterCode(text);
        EXPECT_EQ(requests.ServiceMode, false) << text;
    }
    editor.EnterCode("Svc9");
    EXPECT_EQ(requests.ServiceMode, true);
}

TEST_F(ServiceCode, AnyOtherTextEndsTheServiceModeAndShowsTheSecurityGroupAgain) {
    Select(kModelC, 1);
    editor.EnterCode("Svc9");
    editor.EnterCode("anything");
    EXPECT_EQ(requests.ServiceMode, false);
    EXPECT_TRUE(editor.Panel().SecurityGroupShown);
    // The command buttons are hidden once the service mode ends.
    EXPECT_FALSE(editor.Panel().CommandButtonsShown);
}

TEST_F(ServiceCode, CommandsAskFirstThenWriteTheUnlockCodeToTheCommandRegister) {
    struct Case {
        ModelCode Model;
        DeviceCommand Command;
        int Register;
        const char* Question;
    };
    // Model A uses 0x4724 for restoring defaults and 0x4725 for clearing the PV adjustment; models
    // B and C use 0x474E and 0x474F.
    for (const Case& c : {Case{kModelA, DeviceCommand::RestoreDefault, 0x4724, msg::kRestoreDefaultQuestion},
                          Case{kModelA, DeviceCommand::ClearPvAdjust, 0x4725, msg::kClearFactoryQuestion},
                          Case{kModelB, DeviceCommand::RestoreDefault, 0x474E, msg::kRestoreDefaultQuestion},
                          Case{kModelC, DeviceCommand::ClearPvAdjust, 0x474F, msg::kClearFactoryQuestion}}) {
        Select(c.Model, 1);
        // Clearing the questions each round makes the comparison see only this command's question.
        prompter.Questions.clear();
        // The prompter's default answer lets the command go ahead. Each command sends one unlocked
        // write of the configured unlock code, owned by Command.
        editor.RunCommand(c.Command, prompter);
        EXPECT_EQ(prompter.Questions, std::vector<std::string>{c.Question});
        ASSERT_NE(Last(), nullptr);
        EXPECT_EQ(requests.Writes.back().Owner, RequestOwner::Command);
        EXPECT_TRUE(Last()->Unlock);
        EXPECT_EQ(Last()->Register, c.Register);
        EXPECT_EQ(Last()->Value, 0x1357);
    }
    EXPECT_EQ(std::string(msg::kClearFactoryQuestion), "Will clear factory setting, continue anyway ?");
}

// The command's end is told where it was asked: done, or why not.
TEST_F(ServiceCode, ACommandsEndIsToldWhereItWasAsked) {
    Select(kModelC, 1);
    editor.RunCommand(DeviceCommand::ClearPvAdjust, prompter);
    ASSERT_EQ(requests.Writes.size(), 1u);
    // The listener recorded with the write is where the command's end is reported. It is fed a
    // Done ending and then a Refused one, and the prompter gets one message for each.
    RequestListener* listener = requests.Writes[0].Listener;
    ASSERT_NE(listener, nullptr);
    listener->RequestEnded(RequestOwner::Command, RequestEnding{RequestEnd::Done, {}, 0, 0, 0x474F});
    listener->RequestEnded(RequestOwner::Command,
                           RequestEnding{RequestEnd::Refused, "the controller refused it (illegal data)", 0, 0, 0x474F});
    EXPECT_EQ(prompter.Messages, (std::vector<std::string>{msg::kCommandDone,
                                                           std::string(msg::kCommandNotDonePrefix) +
                                                               "the controller refused it (illegal data)"}));
}

TEST_F(ServiceCode, CommandsSendNothingWithoutPermissionOrOnCancel) {
    // With the COM write switch at 0, the question is still asked, but nothing is sent and no
    // error line is shown.
    Select(kModelB, 0);
    editor.RunCommand(DeviceCommand::RestoreDefault, prompter);
    EXPECT_EQ(prompter.Questions.size(), 1u) << "asked first";
    EXPECT_TRUE(requests.Writes.empty());
    EXPECT_EQ(view.Count("ShowErrorLine"), 0) << "nothing shown";

    Select(kModelC, 0);
    // A declined question sends nothing even on model C.
    prompter.Answer = false;
    editor.RunCommand(DeviceCommand::ClearPvAdjust, prompter);
    EXPECT_TRUE(requests.Writes.empty());
}

TEST_F(ServiceCode, CalibrationEntriesGoOutUnlockedOrAreRefusedWhole) {
    Select(kModelC, 1);
    // "-1.5" is sent as the word 0xFFF1, which is -15 in 16-bit two's complement. That is the
    // entry multiplied by 10.
    editor.EnterText(Control::RTDOfs, "-1.5");
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->Unlock);
    EXPECT_EQ(Last()->Register, 0x4732);
    EXPECT_EQ(Last()->Value, 0xFFF1);
    // The refused entry adds no write, so the count stays at the one from the RTDOfs entry.
    editor.EnterText(Control::mVGain, "99999");  // 99999 whole does not fit a register: not wrapped
    EXPECT_EQ(requests.Writes.size(), 1u);
    editor.ChooseItem(Control::OutputType2, 1);
    EXPECT_TRUE(Last()->Unlock);
    EXPECT_EQ(Last()->Register, 0x4731);

    Select(kModelA, 1);
    editor.EnterText(Control::mVOfs, "5");
    ASSERT_NE(Last(), nullptr);
    // On model A the entry is refused with kWrongModelFunction. A write to kUnlockOnly, flagged
    // Unlock, is still recorded.
    EXPECT_EQ(Last()->Register, kUnlockOnly) << "the unlock is asked for even when the entry is refused";
    EXPECT_TRUE(Last()->Unlock);
    EXPECT_EQ(view.ErrorLine, msg::kWrongModelFunction);
}

}  // namespace
}  // namespace tx
