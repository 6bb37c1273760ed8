#pragma once
// The editor's preview of a program (ProgCurve, 560 x 95 pixels): each step a straight ramp from where the
// previous one ended to its set value at the end of its time, following the patterns' repeats and links
// from the start pattern. The first pass through the linked patterns is drawn in colour (green, repeated
// runs of a pattern navy), later passes of a cycle grey, and a program end runs on in olive to the edge.
#include "device/ramp_program.h"
#include "core/canvas.h"

namespace tx {

inline constexpr int kCurveWidth = 560;
inline constexpr int kCurveHeight = 95;

// Draws the program onto the white-framed area; true when there is a curve to show (the program's times
// add up to more than nothing), false when only the empty frame was drawn.
bool DrawRampCurve(Canvas& canvas, const RampSoakProgram& program);

}  // namespace tx
