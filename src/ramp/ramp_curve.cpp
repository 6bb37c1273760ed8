#include "ramp/ramp_curve.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tx {

namespace {

constexpr int kPenWidth = 2;
constexpr int kPlotHeight = kCurveHeight - 5;  // rows for the set values, 2 pixels clear at the top
constexpr int kPlotWidth = kCurveWidth - 30;   // columns for the program's total time
constexpr int kTop = 2;

using Visited = std::array<bool, kRampPatterns>;

int SetValueOf(const RampSoakProgram& program, int pattern, int step) {
    return program.SetValue[static_cast<std::size_t>(StepIndex(pattern, step))];
}
int TimeOf(const RampSoakProgram& program, int pattern, int step) {
    return program.Time[static_cast<std::size_t>(StepIndex(pattern, step))];
}
int RunsOf(const RampSoakProgram& program, int pattern) {
    return std::max(0, program.LoopCount[static_cast<std::size_t>(pattern)]) + 1;
}
bool Seen(const Visited& visited, int pattern) { return visited[static_cast<std::size_t>(pattern)]; }

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// What the extent pass finds: the set-value range and total time of the patterns reached from the start,
// and the pattern where following the links ends (the first one met again, or the program end).
struct Extent {
    int Max = 0;
    int Min = 0;
    std::int64_t Total = 0;
    int EndPattern = kProgEndLink;
};

Extent MeasureProgram(const RampSoakProgram& program) {
    Extent extent;
    int p = program.StartPattern;
    extent.Max = extent.Min = SetValueOf(program, p, 0);
    Visited visited{};
    do {
        visited[static_cast<std::size_t>(p)] = true;
        std::int64_t sum = 0;
        for (int s = 0; s <= LastStepOf(program, p); ++s) {
            sum += TimeOf(program, p, s);
            extent.Max = std::max(extent.Max, SetValueOf(program, p, s));
            extent.Min = std::min(extent.Min, SetValueOf(program, p, s));
        }
        extent.Total += sum * RunsOf(program, p);
        p = LinkOf(program, p);
    } while (p != kProgEndLink && !Seen(visited, p));
    extent.EndPattern = p;
    return extent;
}

class CurvePen {
public:
    CurvePen(Canvas& canvas, const Extent& extent) : canvas_(canvas), extent_(extent) {
        // A program that holds one set value throughout (a ramp to it and a soak there) has no range to
        // scale: its line lies across the middle, clear of the frame.
        level_ = extent.Max == extent.Min;
        const std::int64_t range = std::max(1, extent.Max - extent.Min);
        if (kPlotHeight >= range) {
            yScale_ = kPlotHeight / range;
        } else {
            yDivisor_ = CeilDiv(range, kPlotHeight);
        }
        if (extent.Total <= kPlotWidth) {
            xScale_ = kPlotWidth / extent.Total;
        } else {
            xDivisor_ = CeilDiv(extent.Total, kPlotWidth);
        }
    }

    void MoveTo(std::int64_t t, int value) { at_ = {X(t), Y(value)}; }
    void LineTo(std::int64_t t, int value) { LineTo({X(t), Y(value)}); }
    void LineTo(CanvasPoint to) {
        canvas_.WideLine(at_, to, colour_, kPenWidth);
        at_ = to;
    }
    void SetColour(Rgb colour) { colour_ = colour; }
    CanvasPoint At() const { return at_; }

private:
    int X(std::int64_t t) const { return static_cast<int>(xDivisor_ > 0 ? t / xDivisor_ : t * xScale_); }
    int Y(int value) const {
        if (level_) return kTop + kPlotHeight / 2;
        const std::int64_t above = extent_.Max - value;
        return static_cast<int>((yDivisor_ > 0 ? above / yDivisor_ : above * yScale_) + kTop);
    }

    Canvas& canvas_;
    const Extent& extent_;
    bool level_ = false;
    std::int64_t yScale_ = 0, yDivisor_ = 0, xScale_ = 0, xDivisor_ = 0;
    Rgb colour_ = colour::kGreen;
    CanvasPoint at_{};
};

}  // namespace

bool DrawRampCurve(Canvas& canvas, const RampSoakProgram& program) {
    const CanvasRect frame{0, 0, kCurveWidth, kCurveHeight};
    canvas.FillRect(frame, colour::kWhite);
    canvas.FrameRect(frame, colour::kBlack);
    // A start pattern out of range names no pattern: there is nothing to follow.
    if (!IsPattern(program.StartPattern)) return false;
    const Extent extent = MeasureProgram(program);
    if (extent.Total <= 0) return false;

    CurvePen pen(canvas, extent);
    pen.SetColour(colour::kGreen);
    int p = program.StartPattern;
    pen.MoveTo(0, SetValueOf(program, p, 0));
    std::int64_t t = 0;
    int passes = 0;
    bool grey = false;
    bool endSeen = p == extent.EndPattern;
    do {
        ++passes;
        for (int run = 0; run < RunsOf(program, p); ++run) {
            for (int s = 0; s <= LastStepOf(program, p); ++s) {
                if (TimeOf(program, p, s) == 0) continue;
                t += TimeOf(program, p, s);
                pen.LineTo(t, SetValueOf(program, p, s));
            }
            if (!grey) pen.SetColour(colour::kNavy);  // repeated runs of the pattern
        }
        p = LinkOf(program, p);
        if (p == extent.EndPattern) {
            if (endSeen) {
                grey = true;
                pen.SetColour(colour::kGray);
            } else {
                endSeen = true;
            }
        }
        if (!grey) pen.SetColour(colour::kGreen);
    } while (passes < kCurveWidth && pen.At().X < kCurveWidth && p != kProgEndLink);

    if (p == kProgEndLink) {
        pen.SetColour(colour::kOlive);
        pen.LineTo({kCurveWidth - 2, pen.At().Y});
    }
    return true;
}

}  // namespace tx
