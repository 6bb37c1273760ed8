#pragma once
// The monitor's PV trend: one ring of PV samples per slot, taken every second, and the chart of the
// selected slot drawn on a Canvas, scaled to the range of its samples, with grid, minute marks and value
// labels. A new sample normally draws one segment (scrolling the plot by one pixel once the ring is full);
// the whole chart is drawn again on a new selection, on a value that leaves the band 5..B-15, when the
// range has shrunk by more than 50 pixels (checked every 120 s), and on a paint request.
//
// Sample positions: the first sample of a slot goes to ring position 0 and only sets the range; the chart
// shows positions 1 on, position i at x = L + i, until the plot is full; from then on the ring runs over
// positions 0..TrendPlotWidth-1 and the chart shows its last TrendPlotWidth samples.
#include <array>
#include <cstdint>
#include <string>

#include "device/device_slot.h"
#include "monitor/monitor_state.h"
#include "core/canvas.h"

namespace tx {

inline constexpr int kTrendRingSize = 2000;
inline constexpr int kTrendTicksLimit = 12000;   // SampleTicks continues at kTrendTicksRestart from here
inline constexpr int kTrendTicksRestart = 120;
inline constexpr int kTrendRangeCheckSeconds = 120;
inline constexpr int kTrendMinuteSeconds = 60;
inline constexpr int kTrendShrinkPixels = 50;

struct TrendBuffer {
    std::array<std::int32_t, kTrendRingSize> Ring{};
    int SampleIndex = 0;  // ring position of the next sample
    int SampleTicks = 0;  // seconds since the slot was switched on or its address changed
    bool Wrapped = false;
    std::int32_t TrendMax = 0;
    std::int32_t TrendMin = 0;

    // A slot switched on or readdressed starts a new trend; the old samples stay in the ring unused.
    void Restart() {
        SampleIndex = 0;
        SampleTicks = 0;
        Wrapped = false;
    }
};

// Chart geometry for a window width W (integer division): height H, width WD, top T, bottom B, left L,
// right R, and TrendPlotWidth = R - L (720 at W = 808).
struct TrendGeometry {
    int Height = 0;
    int Width = 0;
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    int PlotWidth = 0;
};

// A width whose plot would outgrow the ring gets the widest plot the ring holds, with R moved in to match.
TrendGeometry TrendGeometryForWidth(int windowWidth);

enum class TrendScaleMode { Expand, Compress };  // pixels per tenth, or tenths per pixel

// "-25.0" for -250: tenths with one decimal.
std::string TrendValueLabel(std::int32_t tenths);

// Which controller the chart shows: "PV of DEVICE 2, address 5".
std::string TrendCaption(int slot, int address);

class PvTrend {
public:
    explicit PvTrend(int windowWidth);

    const TrendGeometry& Geometry() const { return geometry_; }
    // Slots 0..3; another index throws std::out_of_range.
    TrendBuffer& Buffer(int slot) { return buffers_.at(static_cast<std::size_t>(slot)); }
    const TrendBuffer& Buffer(int slot) const { return buffers_.at(static_cast<std::size_t>(slot)); }

    // Window shown: every slot starts anew and the chart is drawn in full next time.
    void ResetAll();
    // Slot switched on or readdressed; the chart is drawn in full next time if it showed that slot.
    void RestartSlot(int slot);  // ignores an index outside 0..3

    // The one-second timer: samples the PV of every connected slot, then, while the trend view is active,
    // draws the selected slot's newest sample (or the whole chart when needed). True when it drew.
    bool Tick(const MonitorState& state, Canvas& canvas);
    // Clears the chart and draws the selected slot's trend in full (only the frame and axes for none).
    void FullRedraw(int selectedSlot, Canvas& canvas);
    // Writes which controller the chart shows under its time axis, over what was there; nothing for none.
    void DrawCaption(const MonitorState& state, Canvas& canvas) const;
    // The next drawing of the chart is a full one.
    void InvalidateChart() { chartSlot_ = kNoSlot; }

    // Chart state, as last scaled.
    int ChartSlot() const { return chartSlot_; }
    TrendScaleMode ScaleMode() const { return scaleMode_; }
    int ScaleFactor() const { return scaleFactor_; }
    std::int32_t ScaleBase() const { return scaleBase_; }
    int GridStep() const { return gridStep_; }
    // Pixel row of a value on the current scale.
    int Y(std::int32_t value) const;

private:
    void TakeSample(TrendBuffer& buffer, std::int32_t value, bool selected);
    void RecomputeRange(TrendBuffer& buffer, bool selected);
    void Clear(Canvas& canvas) const;
    void ScaleAndGrid(const TrendBuffer& buffer, Canvas& canvas);
    void Step(const TrendBuffer& buffer, Canvas& canvas);
    void MinuteMark(Canvas& canvas, CanvasPoint point, int top, bool withLabel, std::int32_t value) const;

    int windowWidth_;
    TrendGeometry geometry_;
    std::array<TrendBuffer, kSlotCount> buffers_{};

    int chartSlot_ = kNoSlot;
    TrendScaleMode scaleMode_ = TrendScaleMode::Expand;
    int scaleFactor_ = 1;
    std::int32_t scaleBase_ = 0;
    std::int32_t scaleSpan_ = 0;
    int gridStep_ = 10;
    CanvasPoint last_{};
};

}  // namespace tx
