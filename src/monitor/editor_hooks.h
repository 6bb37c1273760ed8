#pragma once
// What the monitor engine calls back in the parameter editor as the poll cycle reads: the parameter block
// of the selected device. Requests (writes, transfers) go through EngineRequests instead.
//
// The default reads the parameter block but decodes nothing, which keeps the engine safe when no editor is
// attached.
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

class EditorHooks {
public:
    virtual ~EditorHooks() = default;

    // A good answer to a parameter block read (poll steps 10 to 19); AnswerWords hold its words.
    virtual void DecodeParameterBlock(MonitorState& /*state*/, MonitorView& /*view*/) {}
};

}  // namespace tx
