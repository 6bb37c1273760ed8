/*
 * Holds the selected device's ParameterBuffer and panel state, and republishes the state to the
 * view after each change. Engine answers arrive through DecodeParameterBlock and
 * RefreshParameterPanel. Operator edits pass through a write rule into Apply, which records which
 * control asked for each register so that RequestEnded can put a refusal beside it. A level key
 * change runs from OpenKeyList through CloseKeyList, the password dialog and the key write to
 * SecurityShown. The security values are held from the list's opening until the write ends or the
 * change is dropped.
 */
#include "parameters/parameter_editor.h"

#include <algorithm>
#include <string>

#include "core/message_texts.h"
#include "device/register_map.h"
#include "parameters/panel_rules.h"
#include "parameters/parameter_decoder.h"

namespace tx {

void ParameterEditor::SetPanelView(ParameterPanelView* panel) {
    panelView_ = panel;
    Publish();
}

bool ParameterEditor::HasSelectedDevice() const {
    // A device counts as selected only when the slot index is valid and its model is known; the
    // operator entry points do nothing otherwise.
    return IsSlotIndex(state_.SelectedSlot) && IsKnownModel(SlotAt(state_, state_.SelectedSlot).Model);
}

WriteContext ParameterEditor::SelectedDevice() const {
    const DeviceSlot& slot = SlotAt(state_, state_.SelectedSlot);
    return WriteContext{slot.Model, slot.ComWriteEnabled, buffer_.InputType};
}

bool ParameterEditor::DecodeParameterBlock(const ParameterBlockAnswer& answer, DeviceSlot& device) {
    const bool complete = DecodeParameterStep(answer, device, buffer_, panel_);
    // The decode rules may show the security group, so it is hidden again while the service code
    // is held.
    KeepSecurityGroupHidden();
    if (complete) ShowMenuStates();
    Publish();
    return complete;
}

void ParameterEditor::RefreshParameterPanel() {
    if (!HasSelectedDevice()) return;
    const DeviceSlot& slot = SlotAt(state_, state_.SelectedSlot);
    // Same order as the decoder's last step, with the security group forced hidden between
    // visibility and enabling.
    ApplyVisibilityRules(panel_, slot, requests_.ServiceModeOn());
    KeepSecurityGroupHidden();
    ApplyEnablingRules(panel_, slot);
    // The set value is polled at every level, so the SV box can show it.
    ShowControlValue(panel_, Control::SV, buffer_, slot);
    ShowMenuStates();
    Publish();
}

void ParameterEditor::ChooseItem(Control control, int index) {
    if (!HasSelectedDevice() || !IsList(control)) return;
    // The list keeps the operator's choice until the next read replaces it.
    panel_[control].Item = ItemFor(control, index);
    Apply(ListChoiceRule(SelectedDevice(), control, index), control);
}

void ParameterEditor::Apply(const WriteDecision& decision, Control control) {
    if (decision.Register) {
        // One entry per register: a newer write to the same register takes over, so its end is
        // told beside the latest control.
        std::erase_if(askedBy_, [&](const auto& asked) { return asked.first == *decision.Register; });
        askedBy_.emplace_back(*decision.Register, control);
    }
    ApplyWriteDecision(decision, RequestOwner::Panel, requests_, this, view_);
}

void ParameterEditor::RequestEnded(RequestOwner owner, const RequestEnding& ending) {
    if (owner == RequestOwner::LevelKey) {
        // Any end of a key write releases the hold on the security values.
        requests_.HoldSecurityValues(false);
        if (!keyAsked_) return;
        if (ending.End == RequestEnd::Done) {
            // A done write is not judged yet: SecurityShown compares the next read with the wanted
            // state.
            keyAsked_->Written = true;
            return;
        }
        if (panelView_ != nullptr) panelView_->ShowKeyNote(keyAsked_->Level, msg::kKeyNotChangedPrefix + ending.Reason);
        keyAsked_.reset();
        return;
    }
    if (owner == RequestOwner::Command) {
        // The unlock write that opens the command ends first; the command's own end is the one told.
        if (ending.Register == kUnlockOnly || commandPrompter_ == nullptr) return;
        commandPrompter_->Tell(ending.End == RequestEnd::Done ? std::string(msg::kCommandDone)
                                                                     : msg::kCommandNotDonePrefix + ending.Reason);
        return;
    }
    const auto asked = std::find_if(askedBy_.begin(), askedBy_.end(),
                                    [&](const auto& a) { return a.first == ending.Register; });
    if (asked == askedBy_.end()) return;
    const Control control = asked->second;
    askedBy_.erase(asked);
    // Only a panel write recorded in askedBy_ is matched. Its entry is removed on any end, but a
    // note is shown only when it did not end Done.
    if (ending.End != RequestEnd::Done && panelView_ != nullptr) panelView_->ShowEntryNote(control, ending.Reason);
}

void ParameterEditor::EnterText(Control control, std::string_view text) {
    if (!HasSelectedDevice() || IsList(control)) return;
    panel_[control].Text = std::string(text);
    const WriteDecision decision = EntryRule(SelectedDevice(), control, text);
    Apply(decision, control);
    if (!decision.EntryNote.empty() && panelView_ != nullptr) panelView_->ShowEntryNote(control, decision.EntryNote);
}

void ParameterEditor::EnterCode(std::string_view text) {
    const CodeOutcome outcome = tx::EnterCode(text, config_.ServiceAccessCode, state_, requests_);
    // Set by an exact comparison on every entry, whatever the outcome, so any other text releases
    // the group.
    serviceCodeHeld_ = text == config_.ServiceAccessCode;
    if (outcome == CodeOutcome::ServiceModeOn) panel_.SecurityGroupShown = false;
    if (outcome == CodeOutcome::ServiceModeOff) {
        const int selected = state_.SelectedSlot;
        // Leaving service mode shows the security group again only when a model C device is
        // selected.
        panel_.SecurityGroupShown = IsSlotIndex(selected) && SlotAt(state_, selected).Model == kModelC;
    }
    Publish();
}

void ParameterEditor::RunCommand(DeviceCommand command, Prompter& prompter) {
    if (!HasSelectedDevice() || !prompter.ConfirmOkCancel(CommandQuestion(command))) return;
    commandPrompter_ = &prompter;  // the command's end is told where it was asked
    ApplyWriteDecision(CommandRule(SelectedDevice(), command, config_.UnlockCode), RequestOwner::Command, requests_,
                       this, view_);
}

void ParameterEditor::OpenKeyList() { requests_.HoldSecurityValues(true); }

void ParameterEditor::CloseKeyList(int level, int index) {
    // A register means the chosen item needs a key, so the hold stays on while the password dialog
    // is up.
    const std::optional<int> keyRegister = LevelKeyChange::CloseList(state_, level, index);
    if (keyRegister) {
        view_.ShowPasswordDialog(*keyRegister);
    } else {
        requests_.HoldSecurityValues(false);
    }
}

bool ParameterEditor::PasswordDialogShown(int keyRegister) {
    if (keyChange_.DialogShown(state_, keyRegister)) return true;
    // Nobody to ask the key for: the key change is over.
    if (!keyChange_.DialogOpen()) requests_.HoldSecurityValues(false);
    return false;
}

void ParameterEditor::PasswordDialogClosed(std::string_view text) {
    const std::optional<int> keyRegister = keyChange_.DialogRegister();
    // The level is read before the dialog is closed: the register of key 1 gives level 1, and each
    // register after it gives one more.
    const int level = keyRegister ? *keyRegister - LevelKeyRegister(1) + 1 : 0;
    const std::optional<WriteRequest> key = keyChange_.DialogClosed(state_, text);
    // Any earlier pending key result is dropped once a new key is submitted.
    keyAsked_.reset();
    // Held until the key's write has ended, so the list does not flip back while it is on its way.
    if (!key || !requests_.QueueWrite(RequestOwner::LevelKey, *key, this)) {
        requests_.HoldSecurityValues(false);
        // Cancelled with an empty box is no key change; a key too short is said.
        if (!key && !text.empty() && level >= 1 && level <= kLevelKeyCount && panelView_ != nullptr) {
            panelView_->ShowKeyNote(level, msg::kKeyNotSent);
        }
        return;
    }
    if (level >= 1 && level <= kLevelKeyCount) {
        // Wanted is the state remembered for that level at the moment the key is sent.
        keyAsked_ = KeyAsked{level, state_.RememberedKeyStates[static_cast<std::size_t>(level - 1)]};
    }
}

// The device takes any key without a refusal; only its state read back tells whether the key was right.
void ParameterEditor::SecurityShown(const SecurityDisplay& display) {
    if (!keyAsked_ || !keyAsked_->Written || !display.ValuesShown) return;
    // Cleared before the view check, so a key result is judged only once.
    const KeyAsked asked = *keyAsked_;
    keyAsked_.reset();
    if (panelView_ == nullptr) return;
    const std::string level = std::to_string(asked.Level);
    // Changed means the state read back for that level equals the one the operator chose.
    const bool changed = display.KeyStates[static_cast<std::size_t>(asked.Level - 1)] == asked.Wanted;
    panelView_->ShowKeyNote(asked.Level, changed ? msg::kKeyChangedPrefix + level + msg::kKeyChangedSuffix
                                                 : msg::kKeyWrongPrefix + level + msg::kKeyWrongSuffix);
}

void ParameterEditor::KeepSecurityGroupHidden() {
    if (serviceCodeHeld_) panel_.SecurityGroupShown = false;
}

void ParameterEditor::ShowCalibrationControls(bool on, bool withModelBcControls) {
    // The first group follows on. The second group follows withModelBcControls on its own,
    // whatever the value of on.
    for (Control control : {Control::OutputType1, Control::RTDOfs, Control::RTDGain, Control::TCOfs, Control::TCGain,
                            Control::ColdJ}) {
        panel_[control].Visible = on;
    }
    for (Control control : {Control::OutputType2, Control::mVOfs, Control::mVGain}) {
        panel_[control].Visible = withModelBcControls;
    }
    panel_.CommandButtonsShown = on;
    Publish();
}

void ParameterEditor::ShowCalibrationValues(const CalibrationDisplay& display) {
    panel_[Control::OutputType1].Item = ItemFor(Control::OutputType1, display.OutputType1Item);
    panel_[Control::OutputType2].Item = ItemFor(Control::OutputType2, display.OutputType2Item);
    panel_[Control::RTDOfs].Text = display.RTDOfs;
    panel_[Control::RTDGain].Text = display.RTDGain;
    panel_[Control::TCOfs].Text = display.TCOfs;
    panel_[Control::TCGain].Text = display.TCGain;
    panel_[Control::ColdJ].Text = display.ColdJ;
    panel_[Control::mVOfs].Text = display.mVOfs;
    panel_[Control::mVGain].Text = display.mVGain;
    Publish();
}

void ParameterEditor::ShowProgramDisplay(int item) {
    // ProgDisp and the SV edit take turns: one is made visible as the other is hidden.
    panel_[Control::ProgDisp].Visible = true;
    panel_[Control::ProgDisp].Item = ItemFor(Control::ProgDisp, item);
    panel_[Control::SV].Visible = false;
    Publish();
}

void ParameterEditor::ShowSvEdit() {
    panel_[Control::ProgDisp].Visible = false;
    panel_[Control::SV].Visible = true;
    Publish();
}

void ParameterEditor::ShowMenuStates() {
    view_.SetMenuEnabled(MonitorMenu::Upload, panel_.UploadEnabled);
    view_.SetMenuEnabled(MonitorMenu::RampSoakProgram, panel_.RampSoakEnabled);
}

void ParameterEditor::Publish() {
    if (panelView_) panelView_->ShowPanelState(panel_);
}

}  // namespace tx
