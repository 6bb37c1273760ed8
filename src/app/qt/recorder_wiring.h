#pragma once
// RECODER opens a fresh recorder window on the main window's ComPort1, and the main window hands that
// port's answers to it while it is open.
#include "app/qt/main_window.h"
#include "core/file_chooser.h"
#include "recorder/recorder_data.h"

namespace tx {

// `data` outlives every window: a reopened recorder finds the last acquisition. `files`: the main window's
// open and save dialogs for the record files and exports (null: every choice cancelled).
void InstallRecorder(TMainForm& form, AppState& state, RecorderData& data, Prompter& prompter, Clock& clock,
                     FileChooser* files = nullptr);

}  // namespace tx
