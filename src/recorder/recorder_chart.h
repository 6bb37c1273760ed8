#pragma once
// The recorder's strip chart: one pixel column per sample, newest at the right, a value grid with labels,
// a dotted time line with the time of day every 60 samples, and the value of each channel beside its line
// there. The scale is automatic (it widens when a value leaves it) or fixed from the Max/Min edits.
// It draws on a Canvas and reads and writes the chart part of RecorderData (and the channels' Address,
// which a failure marker in the ring clears while drawing).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recorder/recorder_data.h"
#include "core/canvas.h"

namespace tx {

// The controls of the chart that live in the window.
class ChartView {
public:
    virtual ~ChartView() = default;
    virtual std::string MaxScaleText() = 0;
    virtual std::string MinScaleText() = 0;
    virtual void ShowScaleRange(std::int32_t max, std::int32_t min) = 0;  // Auto mode: into the edits
    virtual void ShowAutoMode() = 0;  // the display-mode box falls back to "Auto"
    virtual void ShowValueBox(int channel, const std::string& text) = 0;  // PV0 ... PV9
    virtual void ShowTimeLabel(const std::string& text) = 0;              // the status label
};

inline constexpr int kTimeLineSamples = 60;
inline constexpr int kStandardColourCount = 16;
// black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua, white
inline constexpr std::array<Rgb, kStandardColourCount> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
inline constexpr int kDefaultBackgroundIndex = 15;  // white

ChartGeometry ChartGeometryForWidth(int windowWidth);

// A value in tenths with one decimal ("-20.5" for -205, "-0.5" for -5); "Err" for the failure marker.
std::string ValueBoxText(std::int32_t value);

// "12:05:07": hour, minute and second, two digits each, as a clock reads.
std::string TimeLabelText(const std::array<std::uint8_t, 4>& time);

// Whole decimal number with optional blanks around it and a sign; nothing for anything else.
std::optional<std::int32_t> ParseScaleText(const std::string& text);

class RecorderChart {
public:
    RecorderChart(RecorderData& data, ChartView& view) : data_(data), chart_(data.Chart), view_(view) {}

    // Window shown (or resized): geometry from the width. The rings keep their samples whatever the plot
    // width, so the chart and the value boxes show the same samples after a resize.
    void SetWidth(int windowWidth) { chart_.Geometry = ChartGeometryForWidth(windowWidth); }
    const ChartGeometry& Geometry() const { return chart_.Geometry; }

    void StoreValue(int channel, std::int32_t value);
    // The sample SampleCount has just been completed.
    void ChartUpdate(Canvas& canvas);
    bool RangeGrew();
    void ClearChart(Canvas& canvas);
    void ComputeScale(std::int32_t a, std::int32_t b);
    int ValueToY(std::int32_t value) const;
    int GridStep() const;
    void FullRedraw(std::int32_t lastSample, Canvas& canvas);
    void DrawStep(std::int32_t sample, Canvas& canvas) { Step(sample, canvas, true, nullptr); }
    void RedrawAll(std::int32_t lastSample, Canvas& canvas);
    // DrawStep for the samples from ... to - 1, the value boxes and the time label showing only the last.
    void DrawSteps(std::int32_t from, std::int32_t to, Canvas& canvas);
    // The paint of the chart: everything up to the last completed sample.
    void Repaint(Canvas& canvas) { RedrawAll(data_.State.SampleCount - 1, canvas); }

    // Display-mode box: "Auto" (true) or "Fix"; nothing is redrawn.
    void DisplayMdChange(bool autoScale) { chart_.AutoScale = autoScale; }
    // Background colour box: index into kStandardColours; the first eight turn the foreground white.
    void BGColorChange(int colourIndex, Canvas& canvas);

private:
    static int Slot(std::int32_t sample) { return ChartSlot(sample); }
    bool Drawn(int channel) const;  // shown and with an address
    void ReadFixedRange();
    // The lines of a run of steps, one polyline per channel, drawn at each time line and before a scroll.
    using Traces = std::array<std::vector<CanvasPoint>, kRecorderChannels>;
    static void DrawTraces(Traces& traces, Canvas& canvas);
    // One step; `shown`: the value boxes and the time label show it (only the last step of a redraw).
    // With `traces` its lines join them instead of being drawn at once.
    void Step(std::int32_t sample, Canvas& canvas, bool shown, Traces* traces);

    RecorderData& data_;
    ChartData& chart_;
    ChartView& view_;
};

}  // namespace tx
