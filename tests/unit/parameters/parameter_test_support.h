#pragma once
// A monitor state with one selected device and helpers that hand it parameter-block answers.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "device/parameter_buffer.h"
#include "monitor/monitor_state.h"
#include "monitor/poll_cycle.h"
#include "parameters/panel_state.h"
#include "parameters/parameter_decoder.h"

namespace tx {

// The parameter block answer that the engine hands over for the read of state.PollStep of the selected
// slot, with the words in state.AnswerWords.
inline ParameterBlockAnswer BlockAnswerOf(const MonitorState& state) {
    ParameterBlockAnswer answer;
    answer.Step = state.PollStep;
    const DeviceSlot& slot = SlotAt(state, state.SelectedSlot);
    const auto read = PollRequest(state.PollStep, slot.Model, slot.SecurityLevelBits);
    answer.Register = read ? read->Register : 0;
    answer.WordCount = read ? std::min(ValidAnswerWords(state), read->Count) : 0;
    std::copy_n(state.AnswerWords.begin(), answer.WordCount, answer.Words.begin());
    answer.ServiceMode = state.ServiceMode;
    return answer;
}

struct SelectedDevice {
    MonitorState State;
    ParameterBuffer Buffer;
    ParameterPanelState Panel;

    explicit SelectedDevice(ModelCode model, int securityLevelBits = 8) {
        State.SelectedSlot = 0;
        DeviceSlot& slot = Slot();
        slot.Connected = true;
        slot.Model = model;
        slot.SecurityLevelBits = securityLevelBits;
        slot.DecimalPoint = model == kModelA ? kTenthsRounded : 1;
        State.ConnectedCount = 1;
    }

    DeviceSlot& Slot() { return SlotAt(State, 0); }
    const ControlState& Shown(Control control) const { return Panel[control]; }

    // The answer of parameter read `step` with these words; returns what the decoder returned.
    bool Read(int step, const std::vector<int>& words) {
        State.PollStep = step;
        State.AnswerWords.fill(0);
        int i = 0;
        for (int w : words) {
            if (i >= static_cast<int>(State.AnswerWords.size())) break;
            State.AnswerWords[static_cast<std::size_t>(i++)] = w;
        }
        State.AnswerWordCount = i;
        // The engine hands a block over only for a selected device.
        if (!IsSlotIndex(State.SelectedSlot)) return false;
        return DecodeParameterStep(BlockAnswerOf(State), SlotAt(State, State.SelectedSlot), Buffer, Panel);
    }
};

}  // namespace tx
