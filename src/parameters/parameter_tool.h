#pragma once
// The parameter tool of a monitor session, assembled in one place: the panel's editor, the parameter image
// with its backup files and transfers, and the call-back that hands the engine's parameter blocks to the
// editor. The monitor window's panel, txcli, the transfer benchmark and the tests each build one and only
// add their views. No Qt.
#include "core/app_config.h"
#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/parameter_image.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_view.h"
#include "parameters/parameter_backup.h"
#include "parameters/parameter_editor.h"
#include "parameters/parameter_hooks.h"
#include "parameters/parameter_transfer.h"

namespace tx {

class ParameterTool {
public:
    // Attaches itself to `engine`: its parameter block answers go to the editor. The engine keeps that
    // call-back, so it must not call the engine once the tool is gone: end the engine first, or detach.
    ParameterTool(EngineRequests& engine, MonitorView& view, Prompter& prompter, FileChooser& files,
                  const AppConfig& config = {});
    ParameterTool(const ParameterTool&) = delete;
    ParameterTool& operator=(const ParameterTool&) = delete;

    // The panel that paints the editor's state and the transfers' progress line; null for none.
    void SetViews(ParameterPanelView* panel, ProgressLineView* progress);
    // Hands the engine's parameter blocks back to the engine's own default.
    void Detach();

    ParameterEditor& Editor() { return editor_; }
    ParameterImage& Image() { return image_; }
    ParameterBackup& Backup() { return backup_; }
    ParameterTransfer& Transfer() { return transfer_; }

private:
    EngineRequests& engine_;
    ParameterImage image_;  // kept while the tool lives, for the next write or save
    ParameterEditor editor_;
    ParameterBackup backup_;
    ParameterTransfer transfer_;
    ParameterHooks hooks_;
};

}  // namespace tx
