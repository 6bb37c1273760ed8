/*
 * Decides what an entry in the hidden code box does to the service mode, and turns the PV tuning
 * group's two confirmed commands into write decisions. EnterCode checks the selected slot and its
 * model before it switches the mode on. CommandRule sets the unlock flag on each write it makes.
 */
#include "parameters/service_mode.h"

#include "core/message_texts.h"
#include "device/register_map.h"

namespace tx {

namespace {

bool ModelCOrWriteEnabled(ModelCode model, int comWriteEnabled) {
    return model == kModelC || (IsKnownModel(model) && comWriteEnabled == 1);
}

}  // namespace

CodeOutcome EnterCode(std::string_view text, std::string_view serviceCode, const DeviceRoster& state,
                      EngineRequests& requests) {
    if (text == serviceCode) {
        // If the service code matches but the slot is not connected, or the device may not enter
        // the service mode, the mode is left as it was: neither switched on nor off.
        if (!IsConnectedSlot(state, state.SelectedSlot)) return CodeOutcome::Unchanged;
        const DeviceSlot& slot = SlotAt(state, state.SelectedSlot);
        if (!ModelCOrWriteEnabled(slot.Model, slot.ComWriteEnabled)) return CodeOutcome::Unchanged;
        requests.SetServiceMode(true);
        return CodeOutcome::ServiceModeOn;
    }
    requests.SetServiceMode(false);
    return CodeOutcome::ServiceModeOff;
}

const char* CommandQuestion(DeviceCommand command) {
    return command == DeviceCommand::RestoreDefault ? msg::kRestoreDefaultQuestion : msg::kClearFactoryQuestion;
}

WriteDecision CommandRule(const WriteContext& device, DeviceCommand command, int unlockCode) {
    WriteDecision d;
    if (!ModelCOrWriteEnabled(device.Model, device.ComWriteEnabled)) return d;
    d.Register = command == DeviceCommand::RestoreDefault ? RestoreDefaultRegister(device.Model)
                                                          : ClearAdjustRegister(device.Model);
    // Only the low 16 bits of the unlock code are sent, so 0x12345 goes out as 0x2345.
    d.Value = unlockCode & 0xFFFF;
    d.Unlock = true;
    return d;
}

}  // namespace tx
