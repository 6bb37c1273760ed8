/*
 * Builds the parameter parts around one engine and registers the hooks, so that the engine's
 * parameter blocks reach the editor; Detach unregisters them.
 */
#include "parameters/parameter_tool.h"

namespace tx {

// Members start in declaration order, so image_ exists before backup_ and transfer_ take it, and
// editor_ exists before hooks_.
ParameterTool::ParameterTool(EngineRequests& engine, MonitorView& view, Prompter& prompter, FileChooser& files,
                             const AppConfig& config)
    : engine_(engine),
      editor_(engine, engine.Devices(), engine.KeyListStates(), view),
      backup_(image_, view, prompter, files),
      transfer_(engine, engine.Devices(), image_, backup_, prompter),
      hooks_(editor_) {
    editor_.SetConfig(config);
    engine_.SetEditorHooks(&hooks_);
}

void ParameterTool::SetViews(ParameterPanelView* panel, ProgressLineView* progress) {
    editor_.SetPanelView(panel);
    transfer_.SetProgressView(progress);
}

void ParameterTool::Detach() { engine_.SetEditorHooks(nullptr); }

}  // namespace tx
