#pragma once
// RECODER opens a fresh recorder window on the main window's ComPort1, and the main window hands that
// port's answers to it while it is open.
#include "app/main_window.h"

namespace tx {

void InstallRecorder(TMainForm& form, AppState& state, Prompter& prompter, Clock& clock);

}  // namespace tx
