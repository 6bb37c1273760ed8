#pragma once
// The ramp/soak editor without its window: a view that keeps the last state and draws every preview onto
// a recording canvas, and a program with recognisable items.
#include <vector>

#include "ramp/ramp_curve.h"
#include "ramp/ramp_editor.h"
#include "support/recording_canvas.h"

namespace tx::testing {

class RecordingEditorView : public RampEditorView {
public:
    void ShowEditorState(const RampEditorState& state) override {
        Last = state;
        ++Shown;
    }
    bool PaintCurve(const RampSoakProgram& program) override {
        Canvas.Clear();
        return DrawRampCurve(Canvas, program);
    }
    void FocusEditor(EditPageControl control) override { Focused.push_back(control); }

    RampEditorState Last;
    int Shown = 0;
    test::RecordingCanvas Canvas;
    std::vector<EditPageControl> Focused;
};

// Pattern p: max step p % 8, loop count p, link p + 1 (pattern 7 ends the program); step k: set value
// -10 × k + 5 (so some are negative), time k minutes.
inline RampSoakProgram SampleProgram() {
    RampSoakProgram program;
    program.StartPattern = 2;
    for (int p = 0; p < kRampPatterns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        program.MaxStep[i] = p;
        program.LoopCount[i] = p;
        program.LinkPattern[i] = p + 1;
    }
    for (int k = 0; k < kRampSteps; ++k) {
        program.SetValue[static_cast<std::size_t>(k)] = -10 * k + 5;
        program.Time[static_cast<std::size_t>(k)] = k;
    }
    return program;
}

}  // namespace tx::testing
