#include "monitor/status_decoders.h"

#include <optional>
#include <span>
#include <string>

#include "device/access_registers.h"
#include "device/format_fixed.h"
#include "monitor/panel_visibility.h"
#include "monitor/poll_cycle.h"
#include "monitor/reading_decoder.h"
#include "monitor/slot_displays.h"

namespace tx {

namespace {

// The words of the last answer, bounded by the number the answer carried.
std::span<const int> AnswerWordsOf(const MonitorState& state) {
    return {state.AnswerWords.data(), static_cast<std::size_t>(ValidAnswerWords(state))};
}

bool IsSelected(const MonitorState& state, int slot) { return slot == state.SelectedSlot; }

// The run and auto-tune states are those last seen on the selected slot: a change made at the selected
// device asks for a fresh parameter block; another slot's words are not taken.
void FollowDeviceChanges(MonitorState& state, const DeviceSlot& before, ControllerReading& after, bool selected) {
    if (!selected) {
        after.AutoTuneState = before.AutoTuneState;
        after.RunState = before.RunState;
    } else if (after.AutoTuneState != before.AutoTuneState || after.RunState != before.RunState) {
        state.WantParameterRead = true;
    }
}

// A new lamp byte (or a slot newly selected) is shown.
void ShowLampsIfChanged(MonitorState& state, MonitorView& view, const DeviceSlot& slot) {
    if (slot.LedStatus == slot.LampsShown) return;
    ShowLamps(state, view);
}

void ShowProgramStatus(MonitorState& state, MonitorView& view, int index, bool selected) {
    const DeviceSlot& slot = SlotAt(state, index);
    const auto text = ProgramText(slot, state.ServiceMode);
    if (!text) return;
    const int mode = slot.Program.Mode;
    ProgramStatusDisplay d;
    d.Text = *text;
    if (selected) {
        d.FrontPanel = true;
        d.FrontSvFontFactor = mode == 2 ? 24 : 32;
        if (!state.ProgramDisplayShown) {
            state.ProgramDisplayShown = true;
            d.ShowProgDisp = true;
            d.ProgDispItem = mode;
        }
    }
    view.ShowProgramStatus(index, d);
}

}  // namespace

void ApplyIdentifiedModel(MonitorState& state, MonitorView& view, ModelCode model) {
    if (!IsSlotIndex(state.PolledSlot)) return;
    const ModelCode known = IsKnownModel(model) ? model : kModelUnknown;
    SlotAt(state, state.PolledSlot).Model = known;
    view.ShowSlotModel(state.PolledSlot, known);
}

void DecodeIdentification(MonitorState& state, MonitorView& view) {
    const std::span<const int> words = AnswerWordsOf(state);
    if (words.empty()) return;
    ApplyIdentifiedModel(state, view, ModelFromIdentification(words));
}

void DecodeFeatures(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    DeviceSlot& slot = SlotAt(state, index);
    if (!IsKnownModel(slot.Model)) return;
    const std::span<const int> words = AnswerWordsOf(state);
    static_cast<ControllerReading&>(slot) = DecodeStep(slot, kStepFeatures, words).Reading;
    if (slot.Model == kModelC && !words.empty()) ShowSecurity(state, view);
    if (!IsSelected(state, index)) return;
    const bool modelCReadable = slot.Model == kModelC && (slot.SecurityLevelBits & 0x0C) != 0;
    view.SetMenuEnabled(MonitorMenu::Upload, slot.Model != kModelC || modelCReadable);
    view.SetMenuEnabled(MonitorMenu::RampSoakProgram, modelCReadable);
}

void DecodeStatus(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsConnectedSlot(state, index)) return;
    DeviceSlot& slot = SlotAt(state, index);
    if (!IsKnownModel(slot.Model)) return;
    const int step = state.PollStep;
    const bool selected = IsSelected(state, index);
    const bool restricted = IsRestrictedModelC(slot);
    const std::span<const int> words = AnswerWordsOf(state);
    StepReading decoded = DecodeStep(slot, step, words);
    FollowDeviceChanges(state, slot, decoded.Reading, selected);
    static_cast<ControllerReading&>(slot) = decoded.Reading;
    if (selected && decoded.ParametersChanged) state.WantParameterRead = true;
    switch (step) {
        case 2:
            if (selected && slot.Model == kModelB) {
                view.SetMenuEnabled(MonitorMenu::RampSoakProgram, slot.ComWriteEnabled != 0);
            }
            break;
        case 3:
        case 5:
            if (!restricted) ShowOutputs(state, view);
            ShowPvSv(state, view);
            break;
        case 4: ShowLampsIfChanged(state, view, slot); break;
        case 6:
            if (selected && !restricted) {
                view.ShowDiagnosticValues(std::to_string(slot.VoltageRaw), FormatFixed(slot.ColdJunctionRaw, 1));
            }
            ShowLampsIfChanged(state, view, slot);
            break;
        case 7:
            if (slot.Model != kModelC || words.empty()) break;
            if (selected) RunLevelCheck(state, view);
            ShowSecurity(state, view);
            break;
        case 8:
            if (!words.empty()) ShowProgramStatus(state, view, index, selected);
            break;
        default: break;
    }
}

void DecodeCalibration(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    const ModelCode model = SlotAt(state, index).Model;
    const bool modelA = model == kModelA;
    if (!IsKnownModel(model) || (modelA && state.PollStep != kStepCalibration) ||
        (state.PollStep != kStepCalibration && state.PollStep != kStepCalibrationLinear)) {
        return;
    }
    bool complete = false;
    state.Calibration = DecodeCalibrationStep(state.Calibration, model, state.PollStep, AnswerWordsOf(state), &complete);
    // Model A has no linear block: the cycle goes from step 20 back to step 2.
    if (modelA) state.PollStep = kStepCalibrationLinear;
    view.ShowCalibrationValues(state.Calibration);
    if (complete && !state.ServiceControlsShown) SetCalibrationControls(state, view, true);
}

void ShowPvSv(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    const DeviceSlot& slot = SlotAt(state, index);
    const bool selected = IsSelected(state, index);
    PvSvDisplay d = BuildPvSvDisplay(slot, selected);
    if (d.FrontSvShown && state.ProgramDisplayShown) {
        state.ProgramDisplayShown = false;
        d.RestoreSvEdit = true;
    }
    view.ShowPvSv(index, d);
}

void ShowOutputs(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    view.ShowOutputs(index, BuildOutputsDisplay(SlotAt(state, index), IsSelected(state, index)));
}

void ShowLamps(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    SlotAt(state, index).LampsShown = SlotAt(state, index).LedStatus;
    view.ShowLamps(index, BuildLampsDisplay(SlotAt(state, index), IsSelected(state, index)));
}

void ShowSecurity(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index) || !IsSelected(state, index)) return;
    const DeviceSlot& slot = SlotAt(state, index);
    SecurityDisplay d;
    d.LevelEnabled = slot.KeyEnableBits != 0;
    d.ValuesShown = !state.LevelKeyWrite && !state.SecurityValuesHeld;
    if (d.ValuesShown) {
        state.SecurityLevelShown = SecurityLevelItem(slot.SecurityLevelBits);
        state.SecurityShownSlot = index;
        for (std::size_t i = 0; i < state.RememberedKeyStates.size(); ++i) {
            state.RememberedKeyStates[i] = (slot.KeyEnableBits >> i) & 1;
        }
    }
    d.LevelItem = state.SecurityLevelShown;
    d.KeyStates = state.RememberedKeyStates;
    view.ShowSecurity(d);
}

void RunLevelCheck(MonitorState& state, MonitorView& view) {
    // Only a level the operator chose for this device is acted on, and once: a change of the device's own
    // state (at its front panel, or by another master) is shown, never undone.
    if (!state.SecurityLevelChosen || !IsSlotIndex(state.SelectedSlot)) return;
    const int level = *state.SecurityLevelChosen;
    state.SecurityLevelChosen.reset();
    const DeviceSlot& slot = SlotAt(state, state.SelectedSlot);
    const int bits = slot.SecurityLevelBits;
    const int keys = slot.KeyEnableBits;
    // Shown level -> the device's level bits for it; a key of that level must be enabled to change to it.
    const bool wantsKey = (level == 0 && bits != 8 && (keys & 1) != 0) ||
                          (level == 1 && bits != 4 && (keys & 2) != 0) ||
                          (level == 2 && bits != 2 && (keys & 4) != 0);
    if (wantsKey) {
        view.ShowPasswordDialog(kLevelKeyRegister + level);
    } else if (level == 3 && bits != 1 && keys != 0) {
        state.LockWanted = static_cast<int>(slot.ExecCount & 0xFFFF);  // any value locks
    }
}

}  // namespace tx
