#include "recorder/recorder_chart.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "core/window_scale.h"

namespace tx {

namespace {

constexpr std::int32_t kLowestStart = -32767;
constexpr std::int32_t kHighestStart = 32768;  // the range test's start
constexpr std::int32_t kFullRedrawMin = 32767;  // the full redraw's start
constexpr int kLabelGap = 4;                    // between a grid label and the y axis

constexpr int kTraceWidth = 2;  // pixels of a channel's line
constexpr int kTimeLabelGap = 8;  // at least between two time labels

}  // namespace

ChartGeometry ChartGeometryForWidth(int windowWidth) {
    ChartGeometry g;
    g.PaintHeight = ScaleByWidth(365, windowWidth);
    g.PaintWidth = ScaleByWidth(795, windowWidth);
    g.Top = ScaleByWidth(5, windowWidth);
    g.Left = ScaleByWidth(35, windowWidth);
    g.Bottom = ScaleByWidth(345, windowWidth);
    g.Right = ScaleByWidth(755, windowWidth);
    // The rings hold kChartRingSize samples: a wider window gets the widest plot they fill.
    g.Right = std::min(g.Right, g.Left + kChartRingSize);
    g.PlotWidth = std::max(1, g.Right - g.Left);
    return g;
}

std::string ValueBoxText(std::int32_t value) {
    if (value == kFailureMarker) return "Err";
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(value));
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

std::string TimeLabelText(const std::array<std::uint8_t, 4>& time) {
    const auto two = [](std::uint8_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(time[0]) + ":" + two(time[1]) + ":" + two(time[2]);
}

std::optional<std::int32_t> ParseScaleText(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t digitsFrom = i;
    std::int64_t value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    if (i == digitsFrom) return std::nullopt;
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool RecorderChart::Drawn(int channel) const {
    const RecorderChannel& ch = data_.Channels[static_cast<std::size_t>(channel)];
    return ch.Shown && ch.Address != 0;
}

void RecorderChart::StoreValue(int channel, std::int32_t value) {
    if (channel < 0 || channel >= kRecorderChannels) return;
    const std::int32_t n = data_.State.SampleCount;
    const int pw = chart_.Geometry.PlotWidth;
    const auto c = static_cast<std::size_t>(channel);
    chart_.Values[c][static_cast<std::size_t>(Slot(n))] = value;
    if (n == 0) {
        chart_.ChannelMax[c] = chart_.ChannelMin[c] = value;
        return;
    }
    if (n >= pw && n % kTimeLineSamples == 0 && chart_.ExtremesTakenAt != n) {
        // Once a minute of samples, extremes that have scrolled out of view are forgotten: taken anew over
        // the samples in view before this one, which each channel's value of it then widens.
        chart_.ExtremesTakenAt = n;
        for (std::size_t k = 0; k < kRecorderChannels; ++k) {
            std::int32_t lo = std::numeric_limits<std::int32_t>::max();
            std::int32_t hi = std::numeric_limits<std::int32_t>::min();
            for (std::int32_t s = n - pw + 1; s < n; ++s) {
                const std::int32_t v = chart_.Values[k][static_cast<std::size_t>(Slot(s))];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            chart_.ChannelMin[k] = pw > 1 ? lo : value;
            chart_.ChannelMax[k] = pw > 1 ? hi : value;
        }
    }
    chart_.ChannelMax[c] = std::max(chart_.ChannelMax[c], value);
    chart_.ChannelMin[c] = std::min(chart_.ChannelMin[c], value);
}

void RecorderChart::ChartUpdate(Canvas& canvas) {
    if (!data_.State.AnyChannelShown) return;
    const std::int32_t n = data_.State.SampleCount;
    if (n == 0) {
        FullRedraw(0, canvas);
    } else if (RangeGrew()) {
        RedrawAll(n, canvas);
    } else {
        DrawStep(n, canvas);
    }
}

bool RecorderChart::RangeGrew() {
    if (!chart_.AutoScale) return false;
    std::int32_t hi = kLowestStart;
    std::int32_t lo = kHighestStart;
    for (int c = 0; c < kRecorderChannels; ++c) {
        if (!Drawn(c) || data_.Channels[static_cast<std::size_t>(c)].FailedAt != -1) continue;
        hi = std::max(hi, chart_.ChannelMax[static_cast<std::size_t>(c)]);
        lo = std::min(lo, chart_.ChannelMin[static_cast<std::size_t>(c)]);
    }
    bool changed = false;
    if (hi > chart_.DisplayMax) {
        chart_.DisplayMax = hi;
        changed = true;
    }
    if (lo < chart_.DisplayMin) {
        chart_.DisplayMin = lo;
        changed = true;
    }
    return changed;
}

void RecorderChart::ClearChart(Canvas& canvas) {
    const ChartGeometry& g = chart_.Geometry;
    canvas.FillRect({0, 0, g.PaintWidth, g.PaintHeight}, chart_.Background);
    canvas.Line({g.Left - 20, g.Bottom + 1}, {g.Right + 25, g.Bottom + 1}, chart_.Foreground, LineStyle::Solid);
    canvas.Line({g.Left - 1, g.Top + 2}, {g.Left - 1, g.PaintHeight - 5}, chart_.Foreground, LineStyle::Solid);
}

void RecorderChart::ComputeScale(std::int32_t a, std::int32_t b) {
    const std::int64_t span = static_cast<std::int64_t>(a) - b;
    const std::int64_t room = chart_.Geometry.Bottom - 10;
    std::int64_t factor = 1;
    if (span < room) {
        chart_.Mode = ScaleMode::ScaleExpand;
        if (chart_.AutoScale) {
            factor = 10;
            while (factor > 1 && span * factor > room) --factor;
        } else {
            factor = span > 0 ? room / span : 1;
        }
    } else {
        chart_.Mode = ScaleMode::ScaleCompress;
        if (chart_.AutoScale) {
            while (room > 0 && span / factor > room) ++factor;
        } else {
            factor = room > 0 ? span / room : 1;
        }
    }
    // A factor of 0 would divide by zero or flatten the chart (only a window too small to draw in gets there).
    chart_.ScaleFactor = static_cast<int>(std::clamp<std::int64_t>(factor, 1, std::numeric_limits<int>::max()));
}

int RecorderChart::ValueToY(std::int32_t value) const {
    const std::int64_t offset = static_cast<std::int64_t>(value) - chart_.ScaleBase;
    const std::int64_t y = chart_.Mode == ScaleMode::ScaleExpand ? chart_.Geometry.Bottom - offset * chart_.ScaleFactor
                                                                 : chart_.Geometry.Bottom - offset / chart_.ScaleFactor;
    return static_cast<int>(std::clamp<std::int64_t>(y, std::numeric_limits<int>::min() / 2,
                                                     std::numeric_limits<int>::max() / 2));
}

int RecorderChart::GridStep() const {
    const int f = chart_.ScaleFactor;
    if (chart_.Mode == ScaleMode::ScaleCompress) return 50 * f;
    if (f > 7) return 5;
    if (f > 3) return 10;
    if (f > 1) return 20;
    return 50;
}

void RecorderChart::ReadFixedRange() {
    // Anything unreadable, or an empty range, falls back to Auto, keeping what was read so far.
    const std::optional<std::int32_t> max = ParseScaleText(view_.MaxScaleText());
    if (max) chart_.DisplayMax = *max;
    const std::optional<std::int32_t> min = max ? ParseScaleText(view_.MinScaleText()) : std::nullopt;
    if (min) chart_.DisplayMin = *min;
    if (!max || !min || chart_.DisplayMin >= chart_.DisplayMax) {
        chart_.AutoScale = true;
        view_.ShowAutoMode();
    }
}

void RecorderChart::FullRedraw(std::int32_t lastSample, Canvas& canvas) {
    const ChartGeometry& g = chart_.Geometry;
    ClearChart(canvas);
    const int start = lastSample < g.PlotWidth ? 0 : Slot(lastSample - g.PlotWidth + 1);

    chart_.DisplayMax = kLowestStart;
    chart_.DisplayMin = kFullRedrawMin;
    if (!chart_.AutoScale) ReadFixedRange();
    RangeGrew();
    ComputeScale(chart_.DisplayMax + 1, chart_.DisplayMin - 1);

    // Centre the range on half the height of the plot.
    const std::int32_t mid = static_cast<std::int32_t>((static_cast<std::int64_t>(chart_.DisplayMax) + chart_.DisplayMin) / 2);
    const int half = g.Bottom / 2;
    const std::int64_t base = chart_.Mode == ScaleMode::ScaleCompress
                                  ? static_cast<std::int64_t>(mid) - static_cast<std::int64_t>(half) * chart_.ScaleFactor
                                  : static_cast<std::int64_t>(mid) - half / chart_.ScaleFactor;
    chart_.ScaleBase = static_cast<std::int32_t>(base);
    chart_.DisplayMax = static_cast<std::int32_t>(2 * static_cast<std::int64_t>(mid) - base);
    chart_.DisplayMin = chart_.ScaleBase;
    if (chart_.AutoScale) view_.ShowScaleRange(chart_.DisplayMax, chart_.DisplayMin);

    // Grid from the first multiple of the step above the base up to the top of the box.
    const int step = GridStep();
    std::int64_t v = base >= 0 ? base / step * step : -((-base + step - 1) / step) * step;
    for (;;) {
        v += step;
        const int y = ValueToY(static_cast<std::int32_t>(std::clamp<std::int64_t>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        if (y <= 0) break;
        canvas.Line({g.Left, y}, {g.Right + 20, y}, chart_.Foreground, LineStyle::Solid);
        if (g.Top + 6 < y && y < g.Bottom - 10) {
            // 30 pixels left of the plot, or further left when the label (its font scaled with the window)
            // would otherwise reach the y axis.
            const std::string label = std::to_string(v);
            const int x = std::max(0, std::min(g.Left - 30, g.Left - kLabelGap - canvas.TextWidth(label)));
            canvas.Text({x, y - 6}, label, chart_.Foreground);
        }
    }

    for (int c = 0; c < kRecorderChannels; ++c) {
        auto& lastY = chart_.LastY[static_cast<std::size_t>(c)];
        if (Drawn(c)) lastY = ValueToY(chart_.Values[static_cast<std::size_t>(c)][static_cast<std::size_t>(start)]);
        lastY = std::clamp(lastY, g.Top, g.Bottom);
    }
    chart_.DrawX = 0;
}

void RecorderChart::DrawTraces(Traces& traces, Canvas& canvas) {
    for (std::size_t c = 0; c < kRecorderChannels; ++c) {
        if (traces[c].size() > 1) canvas.Polyline(traces[c], kChannelColours[c], kTraceWidth);
        traces[c].clear();
    }
}

void RecorderChart::Step(std::int32_t sample, Canvas& canvas, bool shown, Traces* traces) {
    const ChartGeometry& g = chart_.Geometry;
    const auto slot = static_cast<std::size_t>(Slot(sample));
    const bool timeLine = sample % kTimeLineSamples == 0;
    if (shown || timeLine) chart_.TimeLabel = TimeLabelText(chart_.Times[slot]);
    if (shown) view_.ShowTimeLabel(chart_.TimeLabel);

    const int x = g.Left + chart_.DrawX;
    for (int c = 0; c < kRecorderChannels; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        const std::int32_t v = chart_.Values[ch][slot];
        if (shown) view_.ShowValueBox(c, ValueBoxText(v));
        if (v == kFailureMarker) data_.Channels[ch].Address = 0;  // drawn no more
        if (!Drawn(c)) {
            // A trace that stops here is drawn as it is.
            if (traces != nullptr && (*traces)[ch].size() > 1) {
                canvas.Polyline((*traces)[ch], kChannelColours[ch], kTraceWidth);
            }
            if (traces != nullptr) (*traces)[ch].clear();
            continue;
        }
        const int y = std::clamp(ValueToY(v), g.Top, g.Bottom);
        if (traces == nullptr) {
            canvas.Polyline({{x, chart_.LastY[ch]}, {x + 1, y}}, kChannelColours[ch], kTraceWidth);
        } else {
            if ((*traces)[ch].empty()) (*traces)[ch].push_back({x, chart_.LastY[ch]});
            (*traces)[ch].push_back({x + 1, y});
        }
        chart_.LastY[ch] = y;
    }

    // The time line and the labels go over the lines drawn so far, as they would step by step.
    if (traces != nullptr && (timeLine || chart_.DrawX + 1 >= g.PlotWidth)) DrawTraces(*traces, canvas);
    if (timeLine) {
        canvas.Line({x, g.Top}, {x, g.Bottom}, chart_.Foreground, LineStyle::Dotted);
        // Where the font has grown with the window beyond the room between two time lines, every other
        // line is labelled, so the times never run into one another.
        const int labelEvery = canvas.TextWidth(chart_.TimeLabel) + kTimeLabelGap > kTimeLineSamples ? 2 : 1;
        if (chart_.DrawX > 30 && sample / kTimeLineSamples % labelEvery == 0) {
            canvas.Text({x - 35, g.Bottom + 4}, chart_.TimeLabel, chart_.Foreground);
        }
        // Each label just under its line; labels of lines close together stack downwards instead of
        // overprinting one another, as far as the band for them reaches.
        std::vector<std::pair<int, int>> labels;  // y, channel
        for (int c = 0; c < kRecorderChannels; ++c) {
            const int lastY = chart_.LastY[static_cast<std::size_t>(c)];
            if (!Drawn(c) || chart_.DrawX <= 20 || lastY <= g.Top + 2 || lastY >= g.Bottom - 16) continue;
            labels.emplace_back(lastY + 2, c);
        }
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const int lineHeight = std::max(1, canvas.TextHeight());
        int freeFrom = std::numeric_limits<int>::min();
        for (const auto& [wanted, c] : labels) {
            const int y = std::max(wanted, freeFrom);
            if (y >= g.Bottom - 14) break;
            const auto ch = static_cast<std::size_t>(c);
            canvas.Text({x - 20, y}, std::to_string(chart_.Values[ch][slot]), kChannelColours[ch]);
            freeFrom = y + lineHeight;
        }
    }

    ++chart_.DrawX;
    if (chart_.DrawX >= g.PlotWidth) {
        canvas.CopyRect({g.Left + 1, g.Top, g.Right + 15, g.PaintHeight}, {g.Left, g.Top});
        chart_.DrawX = g.PlotWidth - 1;
    }
}

void RecorderChart::RedrawAll(std::int32_t lastSample, Canvas& canvas) {
    const int pw = chart_.Geometry.PlotWidth;
    const std::int32_t first = lastSample < pw ? 0 : lastSample - pw;
    FullRedraw(lastSample, canvas);
    DrawSteps(first + 1, lastSample + 1, canvas);
}

// A run of steps draws each channel as one polyline between time lines, not one short line per sample.
void RecorderChart::DrawSteps(std::int32_t from, std::int32_t to, Canvas& canvas) {
    Traces traces;
    for (std::int32_t i = from; i < to; ++i) Step(i, canvas, i == to - 1, &traces);
    DrawTraces(traces, canvas);
}

void RecorderChart::BGColorChange(int colourIndex, Canvas& canvas) {
    if (colourIndex < 0 || colourIndex >= kStandardColourCount) return;
    chart_.Background = kStandardColours[static_cast<std::size_t>(colourIndex)];
    chart_.Foreground = colourIndex < 8 ? colour::kWhite : colour::kBlack;
    if (data_.State.AnyChannelShown) {
        Repaint(canvas);
    } else {
        ClearChart(canvas);
    }
}

}  // namespace tx
