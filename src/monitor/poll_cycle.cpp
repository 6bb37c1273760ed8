/*
 * Drives the monitor's bus polling. PollRequest turns a step and a device model into the register
 * read to send. AdvanceCycle, called after each answer, moves the shared PollStep and PolledSlot
 * in MonitorState on to the next request. Within a pass, AdvanceWithinPass walks every polled slot
 * through each step in slot order and hands step 9 to DecideAfterPass, which starts either the
 * selected slot's parameter block or a new pass; AdvanceStep then runs that block and, in service
 * mode, the calibration block. KeepSomethingToPoll has to run before any slot search, because
 * those loops end only on a polled slot.
 */
#include "monitor/poll_cycle.h"

#include "monitor/panel_visibility.h"

namespace tx {

namespace {

// Every step read except identification uses the read function, so only the register and the count
// vary.
PollRead Read(int reg, int count) { return PollRead{kReadFunction, reg, count}; }

// Reached only through PollRequest, for steps 10 to 14 of a known, unrestricted model; at step 10
// model A reads a single register where the other models read eight.
std::optional<PollRead> ParameterBlockRead(int step, bool modelA) {
    switch (step) {
        case 10: return modelA ? Read(0x4731, 1) : Read(0x4720, 8);
        case 11: return Read(0x4710, 8);
        case 12: return Read(0x4718, 8);
        case 13: return Read(0x4708, 8);
        default: return Read(0x4701, 7);  // step 14
    }
}

// Guarantees that the slot search below ends: with no slot switched on the count is stale and becomes 0;
// with only slots of unknown model switched on, they are identified again.
void KeepSomethingToPoll(MonitorState& state) {
    bool anyConnected = false;
    bool anyPolled = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        anyConnected = anyConnected || IsConnectedSlot(state, slot);
        anyPolled = anyPolled || IsPolledSlot(state, slot);
    }
    // With no slot switched on, a zero count makes AdvanceCycle skip every slot search.
    if (!anyConnected) {
        state.ConnectedCount = 0;
        return;
    }
    if (anyPolled) return;
    // NeedsIdentify makes IsPolledSlot true for these slots, so AdvanceCycle identifies the first
    // of them next.
    for (auto& slot : state.Slots) {
        if (slot.Connected) slot.NeedsIdentify = true;
    }
}

// Step 9: read the parameter block of the selected slot, refresh the panel of a restricted model C from
// what is known, or start the next pass.
void DecideAfterPass(MonitorState& state, MonitorView& view) {
    const int selected = state.SelectedSlot;
    const bool selectedOn = IsConnectedSlot(state, selected);
    // PollRequest has no parameter reads for a restricted model C, so its panel is refreshed at
    // once and the pending read request is dropped.
    if (selectedOn && IsRestrictedModelC(SlotAt(state, selected))) {
        state.WantParameterRead = false;
        state.PollStep = kStepPassFirst;
        view.RefreshParameterPanel();
        RevealParameterPanel(state, view);
    } else if (state.WantParameterRead && selectedOn && IsKnownModel(SlotAt(state, selected).Model)) {
        state.PolledSlot = selected;
        state.WantParameterRead = false;
        state.PollStep = kStepParameterFirst;
    } else {
        state.PollStep = kStepPassFirst;
    }
}

// Handles steps 0 to 8. Example: at step 5 with PolledSlot on the last slot, the increment leaves
// the slot range, so the loop below moves to step 6 at slot 0 and then up to the first polled
// slot.
void AdvanceWithinPass(MonitorState& state, MonitorView& view) {
    const bool unknownModel =
        IsSlotIndex(state.PolledSlot) && !IsKnownModel(SlotAt(state, state.PolledSlot).Model);
    if (state.PollStep == kStepIdentify && !unknownModel) {
        state.PollStep = kStepFeatures;
    } else if (state.PollStep == kStepIdentify || state.PollStep == kStepFeatures) {
        // A slot without a model letter has no features to read: it goes straight to the pass, which
        // leaves it out.
        state.PollStep = kStepPassFirst;
        state.PolledSlot = 0;
    } else {
        ++state.PolledSlot;
    }
    // This loop ends because KeepSomethingToPoll left at least one polled slot. Each time the
    // index passes the last slot the step goes up by one, which can carry step 8 straight into
    // step 9.
    while (!IsPolledSlot(state, state.PolledSlot)) {
        if (state.PolledSlot > kSlotCount - 1) {
            ++state.PollStep;
            state.PolledSlot = 0;
        } else {
            ++state.PolledSlot;
        }
    }
    // Step 8 goes only to slots with a nonzero ProgramStatusWanted; when none is left from the
    // current slot on, the pass ends at step 9.
    if (state.PollStep == kStepProgramStatus) {
        while (state.PolledSlot < kSlotCount &&
               (!IsPolledSlot(state, state.PolledSlot) || SlotAt(state, state.PolledSlot).ProgramStatusWanted == 0)) {
            ++state.PolledSlot;
        }
        if (state.PolledSlot > kSlotCount - 1) {
            state.PollStep = kStepDecide;
            state.PolledSlot = 0;
        }
    }
    // Step 9 sends nothing, so it is decided here at once rather than after an answer.
    if (state.PollStep == kStepDecide) DecideAfterPass(state, view);
}

// The last branch walks the parameter block one step at a time and moves step 20 to 21; step 21 or
// beyond ends the calibration block and restarts the pass.
void AdvanceStep(MonitorState& state, MonitorView& view) {
    if (state.PollStep <= kStepProgramStatus) {
        AdvanceWithinPass(state, view);
    } else if (state.PollStep == kStepParameterLast) {
        // In service mode the calibration block follows, and UnlockPending is raised while
        // Unlocked is false.
        if (state.ServiceMode) {
            state.PollStep = kStepCalibration;
            if (!state.Unlocked) state.UnlockPending = true;
        } else {
            // Outside service mode, calibration controls shown earlier are hidden again before the
            // next pass.
            if (state.ServiceControlsShown) SetCalibrationControls(state, view, false);
            state.PollStep = kStepPassFirst;
            state.PolledSlot = 0;
        }
    } else if (state.PollStep >= kStepCalibrationLinear) {
        state.PollStep = kStepPassFirst;
        state.PolledSlot = 0;
    } else {
        ++state.PollStep;
    }
}

// Puts PolledSlot on a slot the cycle may address, looking upward from it and then from slot 0, so that a
// parameter read of a slot switched off meanwhile does not end the polling of the others.
void FindPolledSlot(MonitorState& state) {
    // The search wraps past the last slot to slot 0 and ends back at the start slot; an index
    // outside the slots starts from slot 0.
    if (IsPolledSlot(state, state.PolledSlot)) return;
    const int start = IsSlotIndex(state.PolledSlot) ? state.PolledSlot : 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        const int slot = (start + i) % kSlotCount;
        if (IsPolledSlot(state, slot)) {
            state.PolledSlot = slot;
            return;
        }
    }
    // A zero count stops AdvanceCycle from moving the cycle on.
    state.ConnectedCount = 0;
}

}  // namespace

std::optional<PollRead> PollRequest(int step, ModelCode model, int levelBits) {
    // Identification is the same for every model and may be sent while the model is still unknown,
    // so it comes before the model test.
    if (step == kStepIdentify) return PollRead{kIdentifyFunction, 0x0012, 3};
    if (!IsKnownModel(model)) return std::nullopt;
    const bool modelA = model == kModelA;
    const bool modelB = model == kModelB;
    const bool restricted = model == kModelC && levelBits < 4;
    switch (step) {
        case 1: return modelA ? Read(0x470F, 2) : modelB ? Read(0x4724, 2) : Read(0x4751, 1);
        case 2:
            if (modelA) return Read(0x4728, 4);
            if (modelB) return Read(0x4717, 4);
            return restricted ? Read(0x4728, 1) : Read(0x471A, 6);
        case 3:
        case 5: return (modelA || restricted) ? Read(0x4700, 2) : Read(0x4700, 4);
        case 4:
            if (modelA) return Read(0x4718, 8);
            return restricted ? Read(0x4728, 1) : Read(0x4728, 8);
        case 6:
            if (modelA) return Read(0x471C, 3);
            if (modelB) return Read(0x4723, 7);
            return restricted ? Read(0x4728, 1) : Read(0x4723, 6);
        case 7: return modelA ? Read(0x4733, 1) : Read(0x4751, 1);
        case 8: return Read(0x4762, 5);
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            if (restricted) return std::nullopt;
            return ParameterBlockRead(step, modelA);
        case 20:
            if (restricted) return std::nullopt;
            return modelA ? Read(0x4720, 8) : Read(0x4730, 7);
        case 21:
            if (restricted || modelA) return std::nullopt;
            return Read(0x4737, 2);
        // Any step not listed gets the same two-register read as step 3 of model A.
        default: return Read(0x4700, 2);
    }
}

int PollAddressedSlot(const MonitorState& state) {
    return state.PollStep < kStepParameterFirst ? state.PolledSlot : state.SelectedSlot;
}

bool IsPolledSlot(const MonitorState& state, int slot) {
    if (!IsConnectedSlot(state, slot)) return false;
    const DeviceSlot& device = SlotAt(state, slot);
    return device.NeedsIdentify || IsKnownModel(device.Model);
}

void AdvanceCycle(MonitorState& state, MonitorView& view) {
    // This runs first so that the slot searches below and in AdvanceWithinPass have a slot to stop
    // on.
    KeepSomethingToPoll(state);
    if (state.ConnectedCount != 0) {
        bool restarted = false;
        // A restart is taken only while the selected slot is connected; otherwise the flag is
        // dropped and the cycle moves on as usual.
        if (state.RestartSelected) {
            state.RestartSelected = false;
            if (IsConnectedSlot(state, state.SelectedSlot)) {
                state.PolledSlot = state.SelectedSlot;
                SlotAt(state, state.SelectedSlot).NeedsIdentify = true;
                state.PollStep = kStepIdentify;
                restarted = true;
            }
        }
        if (!restarted) AdvanceStep(state, view);
        // FindPolledSlot can zero ConnectedCount, which is why the count is tested again below.
        FindPolledSlot(state);
    }
    // A slot due for identification takes over whatever step was chosen, even inside a parameter
    // block. Clearing the flag means it is identified once, and identifying the selected slot asks
    // for its parameter read at the next step 9.
    if (state.ConnectedCount != 0 && IsSlotIndex(state.PolledSlot) &&
        SlotAt(state, state.PolledSlot).NeedsIdentify) {
        state.PollStep = kStepIdentify;
        SlotAt(state, state.PolledSlot).NeedsIdentify = false;
        if (state.PolledSlot == state.SelectedSlot) state.WantParameterRead = true;
    }
}

void LeaveSelectedBlock(MonitorState& state, MonitorView& view) {
    // This makes DecideAfterPass start the selected slot's block at the end of the new pass.
    state.WantParameterRead = true;
    state.PollStep = kStepCalibrationLinear;  // the last step of either block: the cycle goes back to the pass
    AdvanceCycle(state, view);
}

}  // namespace tx
