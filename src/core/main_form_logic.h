#pragma once
// What the main window decides without any widget: which tool may take the serial line, and the loading of
// the communication settings each time the main window becomes active.
#include <string>

#include "core/app_state.h"

namespace tx {

enum class Tool { Protocol, DeviceSetting, Monitor, Recorder };

// Only one tool holds the line: PROTOCOL starts only while it is free, the device setting also while the
// protocol dialog holds it, MONITOR and RECODER also while they hold it themselves.
bool MayStartTool(Tool tool, int portOwner);

enum class ActivationResult { SettingsLoaded, ProtocolDialogNeeded };

// Reads CommSettingsWord from the settings file and sets SettingsFileFound. Without a file: the default word
// for the first present port (or the word the operator chose when its file could not be written),
// SettingsFileFound and DeviceMode off, and the protocol dialog is asked for.
// The caller decodes the word once that dialog, if any, has closed.
ActivationResult LoadSettingsAtActivation(AppState& state, const std::string& settingsPath);

}  // namespace tx
