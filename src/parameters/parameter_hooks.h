#pragma once
// The parameter editor's part of the monitor engine's call-backs: a good answer of a parameter read step
// goes to the editor's decoder.
#include "monitor/editor_hooks.h"
#include "parameters/parameter_editor.h"

namespace tx {

class ParameterHooks : public EditorHooks {
public:
    explicit ParameterHooks(ParameterEditor& editor) : editor_(editor) {}

    void DecodeParameterBlock(MonitorState& /*state*/, MonitorView& /*view*/) override {
        editor_.DecodeParameterBlock();
    }

private:
    ParameterEditor& editor_;
};

}  // namespace tx
