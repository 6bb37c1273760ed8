#pragma once
// The parameter editor's part of the monitor engine's call-backs: a good answer of a parameter read step
// goes to the editor's decoder.
#include "monitor/engine_requests.h"
#include "parameters/parameter_editor.h"

namespace tx {

class ParameterHooks : public EditorHooks {
public:
    explicit ParameterHooks(ParameterEditor& editor) : editor_(editor) {}

    bool DecodeParameterBlock(const ParameterBlockAnswer& answer, DeviceSlot& device) override {
        return editor_.DecodeParameterBlock(answer, device);
    }

private:
    ParameterEditor& editor_;
};

}  // namespace tx
