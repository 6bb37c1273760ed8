#pragma once
// A monitor state with one selected device and helpers that hand it parameter-block answers.
#include <initializer_list>
#include <vector>

#include "device/parameter_buffer.h"
#include "monitor/monitor_state.h"
#include "monitor/poll_cycle.h"
#include "parameters/panel_state.h"
#include "parameters/parameter_decoder.h"

namespace tx {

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
        return DecodeParameterStep(State, Buffer, Panel);
    }
};

}  // namespace tx
