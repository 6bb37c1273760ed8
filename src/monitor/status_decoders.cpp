/*
 * Decodes the answer held in MonitorState directly into the polled slot and pushes each change to
 * the view as it goes. DecodeIdentification, DecodeFeatures, DecodeStatus and DecodeCalibration
 * read PolledSlot, PollStep and AnswerWords. The number of words is bounded by ValidAnswerWords.
 * These functions update the DeviceSlot and call the Show functions, which rebuild a record with
 * the slot_displays builders and hand it to the view. Only for the selected slot do changes seen
 * at the device ask for a parameter read, menus get enabled or disabled, and a chosen security
 * level get acted on through RunLevelCheck.
 */
#include "monitor/status_decoders.h"

#include <optional>
#include <string>

#include "device/access_registers.h"
#include "device/format_fixed.h"
#include "device/register_map.h"
#include "device/status_texts.h"
#include "monitor/panel_visibility.h"
#include "monitor/poll_cycle.h"
#include "monitor/slot_displays.h"

namespace tx {

namespace {

// The words of the last answer, bounded by the number the answer carried.
class Words {
public:
    // The count comes from ValidAnswerWords, so entries of AnswerWords past the answer read as
    // absent.
    explicit Words(const MonitorState& state) : state_(state), count_(ValidAnswerWords(state)) {}

    bool Has(int i) const { return i >= 0 && i < count_; }
    // Only for i with Has(i).
    int operator[](int i) const { return state_.AnswerWords[static_cast<std::size_t>(i)] & 0xFFFF; }
    // Gives the whole masked word, or nothing for a short answer; FollowDeviceChange takes it in
    // this form.
    std::optional<int> Get(int i) const { return Has(i) ? std::optional<int>((*this)[i]) : std::nullopt; }
    std::optional<int> LowByte(int i) const { return Has(i) ? std::optional<int>((*this)[i] & 0xFF) : std::nullopt; }
    void Take(int i, int& field) const {
        if (Has(i)) field = (*this)[i];
    }

private:
    const MonitorState& state_;
    int count_;
};

bool IsSelected(const MonitorState& state, int slot) { return slot == state.SelectedSlot; }

// Stores a state word of the selected slot; a change made at the device asks for a fresh parameter block.
void FollowDeviceChange(MonitorState& state, std::optional<int> word, int& field) {
    // Example: RunState 0 and a word of 1 store 1 and set WantParameterRead. A word of 0, or no
    // word, changes nothing.
    if (!word || *word == field) return;
    field = *word;
    state.WantParameterRead = true;
}

// Bit 0 of the flag byte clear: the device's parameters changed.
void CheckFlagByte(MonitorState& state, std::optional<int> flags) {
    if (flags && (*flags & 1) == 0) state.WantParameterRead = true;
}

void UpdateLamps(MonitorState& state, MonitorView& view, DeviceSlot& slot, std::optional<int> lamps) {
    // The view is redrawn only when the lamp byte actually changed.
    if (!lamps || *lamps == slot.LedStatus) return;
    slot.LedStatus = *lamps;
    ShowLamps(state, view);
}

// Step 2: model A's input voltage, PV status and auto-tune state; model B's output mode and its
// communication-write and program flags; model C's output kinds.
void DecodeOutputSetup(MonitorState& state, MonitorView& view, DeviceSlot& slot, const Words& w, bool selected) {
    if (slot.Model == kModelA) {
        w.Take(0, slot.VoltageRaw);
        w.Take(3, slot.PvStatus);
        // Only the selected slot follows its auto-tune state here; other slots keep their old
        // value.
        if (selected) FollowDeviceChange(state, w.Get(1), slot.AutoTuneState);
    } else if (slot.Model == kModelB) {
        w.Take(3, slot.OutputMode);
        if (w.Has(0)) {
            slot.ComWriteEnabled = w[0] & 1;
            slot.ProgramStatusWanted = (w[0] >> 5) & 1;
        }
        // The ramp-soak menu follows ComWriteEnabled. When word 0 was absent, the earlier value is
        // used.
        if (selected) view.SetMenuEnabled(MonitorMenu::RampSoakProgram, slot.ComWriteEnabled != 0);
    } else if (!IsRestrictedModelC(slot)) {
        w.Take(0, slot.Out1Kind);
        w.Take(5, slot.Out2Kind);
        slot.OutputMode = ModelCOutputMode(slot.Out1Kind, slot.Out2Kind);
    }
}

// Steps 3 and 5: PV and SV, and the output levels of models B and C.
void DecodePvSvOutputs(MonitorState& state, MonitorView& view, DeviceSlot& slot, const Words& w) {
    // Restricted model C gets no output levels and no outputs display. PV and SV are shown for
    // every known model.
    if (!IsRestrictedModelC(slot)) {
        if (slot.Model != kModelA) {
            w.Take(2, slot.Out1Tenths);
            w.Take(3, slot.Out2Tenths);
        }
        ShowOutputs(state, view);
    }
    w.Take(0, slot.PvRaw);
    w.Take(1, slot.SvRaw);
    // ShowPvSv also derives PvStatus from PvRaw for models B and C.
    ShowPvSv(state, view);
}

// Step 4: the lamps, the change flags, the firmware version, the program flag, cold junction and voltage.
void DecodeDeviceState(MonitorState& state, MonitorView& view, DeviceSlot& slot, const Words& w, bool selected) {
    std::optional<int> lamps;
    std::optional<int> flags;
    if (slot.Model == kModelA) {
        w.Take(0, slot.OutputMode);
        if (selected) FollowDeviceChange(state, w.Get(1), slot.RunState);
        w.Take(2, slot.ComWriteEnabled);
        w.Take(3, slot.FirmwareVersion);
        lamps = w.LowByte(4);
        flags = w.LowByte(5);
        if (w.Has(6)) slot.Out1Tenths = 10 * w[6];
        w.Take(7, slot.ColdJunctionRaw);
        slot.ProgramStatusWanted = 0;
    } else if (IsRestrictedModelC(slot)) {
        lamps = w.LowByte(0);
        slot.ProgramStatusWanted = 0;
    } else {
        lamps = w.LowByte(0);
        flags = w.LowByte(1);
        w.Take(2, slot.FirmwareVersion);
        w.Take(3, slot.ProgramStatusWanted);
        w.Take(4, slot.ProgramSvRaw);
        w.Take(6, slot.ColdJunctionRaw);
        w.Take(7, slot.VoltageRaw);
    }
    // Model C's flag byte is never checked, and flags from other slots are ignored.
    if (selected && slot.Model != kModelC) CheckFlagByte(state, flags);
    // Lamps are updated for every slot, selected or not, once the flags are handled.
    UpdateLamps(state, view, slot, lamps);
}

// Step 6: the lamps, the change flags, the run and auto-tune states and the diagnostics values.
void DecodeRunState(MonitorState& state, MonitorView& view, DeviceSlot& slot, const Words& w, bool selected) {
    std::optional<int> lamps;
    std::optional<int> flags;
    const bool restricted = IsRestrictedModelC(slot);
    if (slot.Model == kModelA) {
        lamps = w.LowByte(0);
        flags = w.LowByte(1);
        if (w.Has(2)) slot.Out1Tenths = 10 * w[2];
    } else if (restricted) {
        lamps = w.LowByte(0);
    } else {
        lamps = w.LowByte(5);
        if (slot.Model == kModelB) flags = w.LowByte(6);
        if (selected) {
            FollowDeviceChange(state, w.Get(4), slot.AutoTuneState);
            FollowDeviceChange(state, w.Get(0), slot.RunState);
        }
    }
    if (selected) {
        if (slot.Model != kModelC) CheckFlagByte(state, flags);
        if (!restricted) {
            // The diagnostic values come from the slot's stored VoltageRaw and ColdJunctionRaw,
            // which earlier steps set, not from this answer. Cold junction is shown with one
            // decimal.
            view.ShowDiagnosticValues(std::to_string(slot.VoltageRaw), FormatFixed(slot.ColdJunctionRaw, 1));
        }
    }
    UpdateLamps(state, view, slot, lamps);
}

// Bits 3 to 6 are the level, bits 0 to 2 the keys. For example, 0x2B gives level bits 5 and key
// bits 3.
void DecodeSecurityWord(DeviceSlot& slot, int word) {
    slot.SecurityLevelBits = (word >> 3) & 0x0F;
    slot.KeyEnableBits = word & 7;
}

// Step 7: model C's security level and key bits.
void DecodeSecurityState(MonitorState& state, MonitorView& view, DeviceSlot& slot, const Words& w, bool selected) {
    if (slot.Model != kModelC || !w.Has(0)) return;
    DecodeSecurityWord(slot, w[0]);
    // RunLevelCheck works from the bits just decoded, and only for the selected slot.
    if (selected) RunLevelCheck(state, view);
    ShowSecurity(state, view);
}

// Mode 0 reads the pattern from word 4 and the step from word 3. Mode 2 reads seconds from word 1
// and minutes from word 2.
std::optional<std::string> ProgramStatusText(const MonitorState& state, const DeviceSlot& slot, const Words& w,
                                             int mode) {
    switch (mode) {
        case 0:
            if (!w.Has(4)) return std::nullopt;
            return PatternStepText(w[4], w[3]);
        case 1: return FormatFixed(state.ServiceMode ? slot.ProgramSvRaw : slot.SvRaw, slot.DecimalPoint);
        case 2:
            if (!w.Has(2)) return std::nullopt;
            return TimeLeftText(w[1], w[2]);
        default: return std::string();
    }
}

// Step 8: the program status of a slot with a running program.
void DecodeProgramStatus(MonitorState& state, MonitorView& view, int index, const Words& w, bool selected) {
    if (!w.Has(0)) return;
    const int mode = w[0];
    const auto text = ProgramStatusText(state, SlotAt(state, index), w, mode);
    // Without a text the view is not updated, so the last program status stays on screen.
    if (!text) return;
    ProgramStatusDisplay d;
    d.Text = *text;
    if (selected) {
        d.FrontPanel = true;
        // The time-left text (mode 2) uses font factor 24; the other modes use 32.
        d.FrontSvFontFactor = mode == 2 ? 24 : 32;
        // ProgramDisplayShown makes the switch to the program display happen once, until ShowPvSv
        // clears it for a shown SV.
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
    // Any model that IsKnownModel rejects is stored and shown as kModelUnknown.
    const ModelCode known = IsKnownModel(model) ? model : kModelUnknown;
    SlotAt(state, state.PolledSlot).Model = known;
    view.ShowSlotModel(state.PolledSlot, known);
}

void DecodeIdentification(MonitorState& state, MonitorView& view) {
    const Words w(state);
    if (!w.Has(0)) return;
    // One identification word alone is treated as an unknown model.
    ApplyIdentifiedModel(state, view, w.Has(1) ? IdentifiedModel(w[0], w[1]) : kModelUnknown);
}

// Step 1 for the polled slot. A slot without a known model returns before any menu is touched.
void DecodeFeatures(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    DeviceSlot& slot = SlotAt(state, index);
    const Words w(state);
    const bool selected = IsSelected(state, index);
    if (slot.Model == kModelA) {
        if (w.Has(0)) slot.OutputMode = (w[0] >> 2) & 1;
        if (w.Has(1)) slot.DecimalPoint = ModelADecimalPoint(w[1]);
    } else if (slot.Model == kModelB) {
        if (w.Has(1)) {
            slot.DecimalPoint = w[1];
            if (slot.DecimalPoint == 0 && w[0] < 2) slot.DecimalPoint = kTenthsRounded;
        }
    } else if (slot.Model == kModelC) {
        if (w.Has(0)) {
            DecodeSecurityWord(slot, w[0]);
            ShowSecurity(state, view);
        }
        // Model C's decimal point is fixed at 1 whatever the answer holds.
        slot.DecimalPoint = 1;
    } else {
        return;
    }
    // Menu state is driven only by the selected slot.
    if (!selected) return;
    // Model C counts as readable when level bit 2 or 3 is set (mask 0x0C). For example, level bits
    // 4 are readable and 1 is not.
    const bool modelCReadable = slot.Model == kModelC && (slot.SecurityLevelBits & 0x0C) != 0;
    view.SetMenuEnabled(MonitorMenu::Upload, slot.Model != kModelC || modelCReadable);
    // This also disables the ramp-soak menu for a selected model B; step 2 enables it again from
    // ComWriteEnabled.
    view.SetMenuEnabled(MonitorMenu::RampSoakProgram, modelCReadable);
}

void DecodeStatus(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    // Status steps need a connected slot, which is a stricter check than the index check used for
    // features and calibration.
    if (!IsConnectedSlot(state, index)) return;
    DeviceSlot& slot = SlotAt(state, index);
    if (!IsKnownModel(slot.Model)) return;
    const Words w(state);
    const bool selected = IsSelected(state, index);
    switch (state.PollStep) {
        case 2: DecodeOutputSetup(state, view, slot, w, selected); break;
        case 3:
        case 5: DecodePvSvOutputs(state, view, slot, w); break;
        case 4: DecodeDeviceState(state, view, slot, w, selected); break;
        case 6: DecodeRunState(state, view, slot, w, selected); break;
        case 7: DecodeSecurityState(state, view, slot, w, selected); break;
        case 8: DecodeProgramStatus(state, view, index, w, selected); break;
        default: break;
    }
}

// Stores the calibration words of the polled slot in state.Calibration and shows them. Model A
// finishes its block at kStepCalibration and moves PollStep to kStepCalibrationLinear here. Models
// B and C need both steps, and PollStep is not changed for them.
void DecodeCalibration(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    const DeviceSlot& slot = SlotAt(state, index);
    const Words w(state);
    CalibrationDisplay& c = state.Calibration;
    const auto text = [&w](int i, std::string& field, int decimals) {
        if (w.Has(i)) field = FormatFixed(w[i], decimals);
    };
    bool complete = false;
    if (slot.Model == kModelA) {
        // Model A only decodes at kStepCalibration; at any other step it returns without showing
        // anything.
        if (state.PollStep != kStepCalibration) return;
        w.Take(0, c.OutputType1Item);
        text(1, c.RTDOfs, 1);
        text(2, c.RTDGain, 0);
        text(3, c.ColdJ, 1);
        text(6, c.TCGain, 0);
        text(7, c.TCOfs, 0);
        state.PollStep = kStepCalibrationLinear;
        complete = true;
    } else if (slot.Model == kModelB || slot.Model == kModelC) {
        if (state.PollStep == kStepCalibration) {
            w.Take(0, c.OutputType1Item);
            w.Take(1, c.OutputType2Item);
            text(2, c.RTDOfs, 1);
            text(3, c.RTDGain, 0);
            text(4, c.TCOfs, 0);
            text(5, c.TCGain, 0);
            text(6, c.ColdJ, 1);
        } else if (state.PollStep == kStepCalibrationLinear) {
            text(0, c.mVOfs, 0);
            text(1, c.mVGain, 0);
            complete = true;
        } else {
            return;
        }
    } else {
        return;
    }
    view.ShowCalibrationValues(c);
    // The calibration controls are turned on once, after the block is complete, unless they are
    // already shown.
    if (complete && !state.ServiceControlsShown) SetCalibrationControls(state, view, true);
}

void ShowPvSv(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    if (!IsSlotIndex(index)) return;
    DeviceSlot& slot = SlotAt(state, index);
    // PvStatus is derived again on every show, from the current PvRaw, for models B and C.
    if (slot.Model == kModelB || slot.Model == kModelC) slot.PvStatus = (slot.PvRaw >> 8) == 0x80 ? slot.PvRaw : 0;
    const bool selected = IsSelected(state, index);
    PvSvDisplay d = BuildPvSvDisplay(slot, selected);
    // When the selected slot's SV comes back while the program display is up, the flag is cleared
    // and the caller is asked to restore the SV edit.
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
    view.ShowLamps(index, BuildLampsDisplay(SlotAt(state, index), IsSelected(state, index)));
}

void ShowSecurity(MonitorState& state, MonitorView& view) {
    const int index = state.PolledSlot;
    // Security is shown only for the selected slot.
    if (!IsSlotIndex(index) || !IsSelected(state, index)) return;
    const DeviceSlot& slot = SlotAt(state, index);
    SecurityDisplay d;
    d.LevelEnabled = slot.KeyEnableBits != 0;
    // While a level or key write is in progress, or the values are held, the remembered level and
    // keys are shown instead of the device's.
    d.ValuesShown = !state.LevelKeyWrite && !state.SecurityValuesHeld;
    if (d.ValuesShown) {
        state.SecurityLevelShown = SecurityLevelItem(slot.SecurityLevelBits);
        state.SecurityShownSlot = index;
        // Entry i is bit i of KeyEnableBits. For example, keys 5 gives 1, 0, 1 in the first three
        // entries.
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
    // The choice is cleared before it is acted on, so a later answer cannot repeat the dialog or
    // the lock.
    state.SecurityLevelChosen.reset();
    const DeviceSlot& slot = SlotAt(state, state.SelectedSlot);
    const int bits = slot.SecurityLevelBits;
    const int keys = slot.KeyEnableBits;
    // Shown level -> the device's level bits for it; a key of that level must be enabled to change to it.
    const bool wantsKey = (level == 0 && bits != 8 && (keys & 1) != 0) ||
                          (level == 1 && bits != 4 && (keys & 2) != 0) ||
                          (level == 2 && bits != 2 && (keys & 4) != 0);
    // Example: chosen level 1, level bits 8 and keys 2 open the password dialog for register
    // kLevelKeyRegister + 1. With keys 0, nothing happens.
    if (wantsKey) {
        view.ShowPasswordDialog(kLevelKeyRegister + level);
    } else if (level == 3 && bits != 1 && keys != 0) {
        state.LockWanted = static_cast<int>(slot.ExecCount & 0xFFFF);  // any value locks
    }
}

}  // namespace tx
