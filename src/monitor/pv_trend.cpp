#include "monitor/pv_trend.h"

#include <algorithm>
#include <cstdlib>

#include "core/window_scale.h"

namespace tx {

namespace {

constexpr int kExpandStartFactor = 10;
constexpr int kScaleHeadroom = 30;     // the range fills the chart height less this
constexpr int kBandTop = 5;            // a newest point at or above this row redraws the chart
constexpr int kBandBottomMargin = 15;  // ... and so does one lower than B - 15
constexpr int kAxisOvershootLeft = 15;
constexpr int kAxisOvershootRight = 10;
constexpr int kAxisOvershootDown = 15;
constexpr int kGridOvershootRight = 5;
// Design pixels of an 808-pixel-wide window, scaled like the labels' font, so that the labels keep clear of
// the y axis at every width: a grid label ends this far left of the axis, whatever its length.
constexpr int kGridLabelGap = 3;
constexpr int kGridLabelOffsetY = -4;
constexpr int kMinuteMarkTopGap = 5;
constexpr int kValueLabelOffsetX = -33;
constexpr int kValueLabelOffsetY = 3;
constexpr int kFirstLabelledSample = 40;  // a full redraw labels the minute marks of later samples only
constexpr int kCaptionOffsetX = 10;       // the caption, right of the y axis and under the time axis
constexpr int kCaptionOffsetY = 4;

std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor) {
    std::int32_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0) --quotient;
    return quotient;
}

int GridStepFor(TrendScaleMode mode, int factor) {
    if (mode == TrendScaleMode::Expand) return factor > 4 ? 10 : 50;
    if (factor <= 5) return 100;
    if (factor <= 20) return 500;
    if (factor <= 40) return 1000;
    return 2000;
}

bool IsMinute(int seconds) { return seconds % kTrendMinuteSeconds == 0; }

}  // namespace

TrendGeometry TrendGeometryForWidth(int windowWidth) {
    TrendGeometry g;
    g.Height = ScaleByWidth(250, windowWidth);
    g.Width = ScaleByWidth(785, windowWidth);
    g.Top = 0;
    g.Bottom = ScaleByWidth(225, windowWidth);
    g.Left = ScaleByWidth(35, windowWidth);
    g.Right = ScaleByWidth(755, windowWidth);
    // The sample at ring position TrendPlotWidth is written before the ring wraps, so it must fit.
    g.PlotWidth = std::clamp(g.Right - g.Left, 1, kTrendRingSize - 1);
    g.Right = g.Left + g.PlotWidth;
    return g;
}

std::string TrendValueLabel(std::int32_t tenths) {
    const std::int64_t magnitude = std::llabs(static_cast<long long>(tenths));
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    return text;
}

std::string TrendCaption(int slot, int address) {
    return "PV of DEVICE " + std::to_string(slot + 1) + ", address " + std::to_string(address);
}

PvTrend::PvTrend(int windowWidth) : windowWidth_(windowWidth), geometry_(TrendGeometryForWidth(windowWidth)) {}

void PvTrend::ResetAll() {
    for (TrendBuffer& buffer : buffers_) buffer.Restart();
    chartSlot_ = kNoSlot;
}

// A restarted trend may be another device's (new address): its chart starts on a clean surface.
void PvTrend::RestartSlot(int slot) {
    if (!IsSlotIndex(slot)) return;
    buffers_[static_cast<std::size_t>(slot)].Restart();
    if (slot == chartSlot_) chartSlot_ = kNoSlot;
}

int PvTrend::Y(std::int32_t value) const {
    const std::int32_t offset = value - scaleBase_;
    const std::int32_t pixels = scaleMode_ == TrendScaleMode::Expand ? offset * scaleFactor_ : offset / scaleFactor_;
    return geometry_.Bottom + 1 - pixels;
}

bool PvTrend::Tick(const MonitorState& state, Canvas& canvas) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const DeviceSlot& device = SlotAt(state, slot);
        if (!device.Connected) continue;
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(device.PvRaw));
        TakeSample(buffers_[static_cast<std::size_t>(slot)], value, slot == state.SelectedSlot);
    }
    const int selected = state.SelectedSlot;
    if (!state.TrendViewActive || !IsConnectedSlot(state, selected)) return false;
    const TrendBuffer& buffer = buffers_[static_cast<std::size_t>(selected)];
    if (buffer.SampleIndex <= 1 && !buffer.Wrapped) return false;  // nothing charted yet
    if (chartSlot_ != selected) {
        FullRedraw(selected, canvas);
    } else {
        Step(buffer, canvas);
    }
    return true;
}

void PvTrend::TakeSample(TrendBuffer& buffer, std::int32_t value, bool selected) {
    buffer.Ring[static_cast<std::size_t>(buffer.SampleIndex)] = value;
    if (buffer.SampleIndex <= 1 && !buffer.Wrapped) {
        buffer.TrendMax = buffer.TrendMin = value;
    } else {
        buffer.TrendMax = std::max(buffer.TrendMax, value);
        buffer.TrendMin = std::min(buffer.TrendMin, value);
    }
    if (buffer.SampleIndex >= geometry_.PlotWidth) {
        buffer.SampleIndex = 0;
        buffer.Wrapped = true;
        buffer.Ring[0] = value;
    }
    if (buffer.Wrapped && buffer.SampleTicks % kTrendRangeCheckSeconds == 0) RecomputeRange(buffer, selected);
    ++buffer.SampleIndex;
    if (++buffer.SampleTicks >= kTrendTicksLimit) buffer.SampleTicks = kTrendTicksRestart;
}

// Once the ring is full, old extremes scroll out of the chart: the range is taken from the ring again,
// and a chart whose scale has become too coarse for it is drawn anew.
void PvTrend::RecomputeRange(TrendBuffer& buffer, bool selected) {
    const auto first = buffer.Ring.begin();
    const auto [low, high] = std::minmax_element(first, first + geometry_.PlotWidth);
    const bool changed = *high != buffer.TrendMax || *low != buffer.TrendMin;
    buffer.TrendMax = *high;
    buffer.TrendMin = *low;
    if (!changed || !selected) return;
    const std::int32_t unused = scaleSpan_ - buffer.TrendMax + buffer.TrendMin;
    const std::int32_t shrink =
        scaleMode_ == TrendScaleMode::Compress ? unused / scaleFactor_ : unused * scaleFactor_;
    if (shrink > kTrendShrinkPixels) chartSlot_ = kNoSlot;
}

void PvTrend::Clear(Canvas& canvas) const {
    const TrendGeometry& g = geometry_;
    const CanvasRect whole{0, 0, g.Width, g.Height};
    canvas.FillRect(whole, colour::kBlack);
    canvas.FrameRect(whole, colour::kWhite);
    canvas.Line({g.Left - kAxisOvershootLeft, g.Bottom}, {g.Right + kAxisOvershootRight, g.Bottom}, colour::kWhite,
                LineStyle::Solid);
    canvas.Line({g.Left, g.Top}, {g.Left, g.Bottom + kAxisOvershootDown}, colour::kWhite, LineStyle::Solid);
}

void PvTrend::ScaleAndGrid(const TrendBuffer& buffer, Canvas& canvas) {
    const TrendGeometry& g = geometry_;
    const std::int32_t span = buffer.TrendMax - buffer.TrendMin;
    // A chart too low for its headroom still gets a usable room, so the factor search ends.
    const std::int32_t room = std::max(g.Bottom - kScaleHeadroom, 1);
    if (span < room) {
        scaleMode_ = TrendScaleMode::Expand;
        scaleFactor_ = kExpandStartFactor;
        while (scaleFactor_ > 1 && span * scaleFactor_ > room) --scaleFactor_;
    } else {
        scaleMode_ = TrendScaleMode::Compress;
        scaleFactor_ = 1;
        while (span / scaleFactor_ > room) ++scaleFactor_;
    }
    scaleSpan_ = span;
    const std::int32_t mid = buffer.TrendMin + span / 2;
    const std::int32_t halfHeight = g.Bottom / 2;
    scaleBase_ = scaleMode_ == TrendScaleMode::Expand ? mid - halfHeight / scaleFactor_ : mid - halfHeight * scaleFactor_;
    gridStep_ = GridStepFor(scaleMode_, scaleFactor_);

    const int labelRoom = g.Left - ScaleByWidth(kGridLabelGap, windowWidth_) - 1;
    std::int32_t value = FloorDiv(scaleBase_, gridStep_) * gridStep_;
    for (;;) {
        value += gridStep_;
        const int y = Y(value);
        if (y <= 0) break;
        canvas.Line({g.Left, y}, {g.Right + kGridOvershootRight, y}, colour::kSilver, LineStyle::Solid);
        // Grid values are whole units: a label too wide for the margin drops its ".0".
        const std::string whole = std::to_string(value / 10);
        std::string label = whole + ".0";
        if (canvas.TextWidth(label) > labelRoom) label = whole;
        const int x = g.Left - ScaleByWidth(kGridLabelGap, windowWidth_) - canvas.TextWidth(label);
        canvas.Text({std::max(1, x), y + ScaleByWidth(kGridLabelOffsetY, windowWidth_)}, label, colour::kWhite);
    }
}

void PvTrend::MinuteMark(Canvas& canvas, CanvasPoint point, int top, bool withLabel, std::int32_t value) const {
    const int x = point.X;
    const int y = point.Y;
    canvas.Line({x, top}, {x, geometry_.Bottom}, colour::kWhite, LineStyle::Dotted);
    if (!withLabel) return;
    canvas.Text({x + ScaleByWidth(kValueLabelOffsetX, windowWidth_), y + ScaleByWidth(kValueLabelOffsetY, windowWidth_)},
                TrendValueLabel(value), colour::kWhite);
}

void PvTrend::FullRedraw(int selectedSlot, Canvas& canvas) {
    chartSlot_ = selectedSlot;
    Clear(canvas);
    if (!IsSlotIndex(selectedSlot)) return;
    const TrendBuffer& buffer = buffers_[static_cast<std::size_t>(selectedSlot)];
    ScaleAndGrid(buffer, canvas);

    const TrendGeometry& g = geometry_;
    const int count = buffer.Wrapped ? g.PlotWidth : std::max(buffer.SampleIndex - 1, 0);
    const int oldest = buffer.Wrapped ? buffer.SampleIndex % g.PlotWidth : 1;
    const int newestTicks = buffer.SampleTicks - 1;
    last_ = {g.Left, g.Bottom};
    for (int i = 1; i <= count; ++i) {
        const int position = buffer.Wrapped ? (oldest + i - 1) % g.PlotWidth : i;
        const std::int32_t value = buffer.Ring[static_cast<std::size_t>(position)];
        const CanvasPoint point{g.Left + i, Y(value)};
        if (i > 1) canvas.Line(last_, point, colour::kWhite, LineStyle::Solid);
        last_ = point;
        if (IsMinute(newestTicks - count + i)) {
            MinuteMark(canvas, point, g.Top + kMinuteMarkTopGap, i > ScaleByWidth(kFirstLabelledSample, windowWidth_),
                       value);
        }
    }
}

void PvTrend::DrawCaption(const MonitorState& state, Canvas& canvas) const {
    if (!IsConnectedSlot(state, state.SelectedSlot)) return;
    const TrendGeometry& g = geometry_;
    // Between the time axis (and the y axis' overshoot) and the frame: nothing else is drawn there.
    const CanvasRect strip{g.Left + 1, g.Bottom + 1, g.Right + 1, g.Height - 1};
    canvas.FillRect(strip, colour::kBlack);
    canvas.Text({g.Left + ScaleByWidth(kCaptionOffsetX, windowWidth_), g.Bottom + ScaleByWidth(kCaptionOffsetY, windowWidth_)},
                TrendCaption(state.SelectedSlot, SlotAt(state, state.SelectedSlot).Address), colour::kYellow);
}

void PvTrend::Step(const TrendBuffer& buffer, Canvas& canvas) {
    const TrendGeometry& g = geometry_;
    const int newest = buffer.SampleIndex - 1;
    const std::int32_t value = buffer.Ring[static_cast<std::size_t>(newest)];
    const int y = Y(value);
    if (y > g.Bottom - kBandBottomMargin || y <= kBandTop) {
        FullRedraw(chartSlot_, canvas);
        return;
    }
    CanvasPoint point{g.Left + newest, y};
    if (buffer.Wrapped) {
        // Scroll the plot one pixel to the left and join the newest sample at the right edge.
        canvas.CopyRect({g.Left + 2, g.Top, g.Right + 5, g.Bottom + 1}, {g.Left + 1, g.Top});
        last_ = {g.Right - 1, last_.Y};
        point.X = g.Right;
    }
    // The first charted sample of a trend only starts the line.
    if (buffer.Wrapped || newest > 1) canvas.Line(last_, point, colour::kWhite, LineStyle::Solid);
    last_ = point;
    if (IsMinute(buffer.SampleTicks - 1)) MinuteMark(canvas, point, g.Top, true, value);
}

}  // namespace tx
