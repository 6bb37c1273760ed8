#pragma once
// The ramp/soak tool assembled in one place: the editor, and the transfer with the monitor's selected
// device when there is a monitor. The editor window and the tests build one and add their view. No Qt.
#include <memory>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "monitor/engine_requests.h"
#include "ramp/ramp_editor.h"
#include "ramp/ramp_transfer.h"

namespace tx {

class RampTool {
public:
    // Without an engine (no monitor) the editor edits tables and files only.
    RampTool(EngineRequests* engine, Prompter& prompter, FileChooser& files)
        : transfer_(engine != nullptr ? std::make_unique<RampTransfer>(*engine, engine->Devices()) : nullptr),
          editor_(transfer_.get(), prompter, files) {}

    RampSoakEditor& Editor() { return editor_; }
    // Null without a monitor.
    RampTransfer* Transfer() { return transfer_.get(); }

private:
    std::unique_ptr<RampTransfer> transfer_;  // before the editor, which listens to it
    RampSoakEditor editor_;
};

}  // namespace tx
