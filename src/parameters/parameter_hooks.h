#pragma once
// The parameter editor's part of the monitor engine's call-backs: a good answer of a parameter read step
// goes to the editor's decoder, the upload stream and the download steps to the parameter transfers. The
// ramp/soak call-backs keep the engine's defaults.
#include "monitor/editor_hooks.h"
#include "parameters/parameter_editor.h"
#include "parameters/parameter_transfer.h"

namespace tx {

class ParameterHooks : public EditorHooks {
public:
    ParameterHooks(ParameterEditor& editor, ParameterTransfer& transfer) : editor_(editor), transfer_(transfer) {}

    void DecodeParameterBlock(MonitorState& /*state*/, MonitorView& /*view*/) override {
        editor_.DecodeParameterBlock();
    }
    void StoreUploadByte(MonitorState& /*state*/, int offset, int content) override {
        transfer_.StoreUploadByte(offset, content);
    }
    void BuildDownloadStep(MonitorState& /*state*/) override { transfer_.BuildDownloadStep(); }
    void DownloadStepDone(MonitorState& /*state*/) override { transfer_.DownloadStepDone(); }

private:
    ParameterEditor& editor_;
    ParameterTransfer& transfer_;
};

}  // namespace tx
