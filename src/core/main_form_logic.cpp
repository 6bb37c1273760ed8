/*
 * Decides from the owner code which tool may take the serial line, and refreshes the state's
 * settings word from the settings file at each activation.
 */
#include "core/main_form_logic.h"

#include "core/comm_settings.h"
#include "core/settings_file.h"

namespace tx {

bool MayStartTool(Tool tool, int portOwner) {
    switch (tool) {
        case Tool::Protocol:
            return portOwner == kPortFree;
        case Tool::DeviceSetting:
            return portOwner == kPortFree || portOwner == kPortProtocol;
        case Tool::Monitor:
            return portOwner == kPortFree || portOwner == kPortMonitor;
        case Tool::Recorder:
            return portOwner == kPortFree || portOwner == kPortRecorder;
    }
    return false;
}

ActivationResult LoadSettingsAtActivation(AppState& state, const std::string& settingsPath) {
    if (LoadSettingsWord(settingsPath, state.CommSettingsWord)) {
        state.SettingsFileFound = true;
        state.UnsavedSettingsChosen = false;
        return ActivationResult::SettingsLoaded;
    }
    // A word the operator chose but could not save is kept instead of the default, and that flag
    // is left set; only a file read clears it.
    if (!state.UnsavedSettingsChosen) state.CommSettingsWord = DefaultCommSettingsWord(state.PortPresent);
    state.SettingsFileFound = false;
    state.DeviceMode = false;
    return ActivationResult::ProtocolDialogNeeded;
}

}  // namespace tx
