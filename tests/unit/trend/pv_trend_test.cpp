/*
 * Unit tests for the process-value trend chart, driven through PvTrend::Tick with a
 * RecordingCanvas that logs each draw call so the tests can check coordinates, colours and line
 * styles. The PvTrendTest fixture owns a MonitorState, a PvTrend sized for an 808-pixel window and
 * the canvas, and Feed stands in for the timer by writing one raw value per tick into slot 0. The
 * tests cover chart geometry, value labels, scaling, scrolling once the plot is full, redraws when
 * the range changes, and how selection changes, an inactive view and slot restarts are handled.
 */
#include "monitor/pv_trend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/recording_canvas.h"

namespace tx {
namespace {

using Kind = test::RecordingCanvas::Kind;

// At width 808 the plot is 720 pixels wide and Right equals Left plus PlotWidth (35 + 720 = 755);
// a window twice as wide gives a plot twice as wide.
TEST(TrendGeometryTest, FollowsTheWindowWidth) {
    const TrendGeometry g = TrendGeometryForWidth(808);
    EXPECT_EQ(g.Height, 250);
    EXPECT_EQ(g.Width, 785);
    EXPECT_EQ(g.Top, 0);
    EXPECT_EQ(g.Bottom, 225);
    EXPECT_EQ(g.Left, 35);
    EXPECT_EQ(g.Right, 755);
    EXPECT_EQ(g.PlotWidth, 720);

    EXPECT_EQ(TrendGeometryForWidth(1616).PlotWidth, 1440);
    // A very wide window would want more columns than the ring holds, so PlotWidth is capped at
    // one less than kTrendRingSize.
    const TrendGeometry wide = TrendGeometryForWidth(4000);
    EXPECT_EQ(wide.PlotWidth, kTrendRingSize - 1) << "the ring bounds the plot";
    EXPECT_EQ(wide.Right, wide.Left + wide.PlotWidth);
}

// Values are in tenths: the label divides by ten with one decimal, and keeps the minus sign even
// when the whole part is zero (-5 gives "-0.5").
TEST(TrendValueLabelTest, TenthsWithOneDecimal) {
    EXPECT_EQ(TrendValueLabel(-250), "-25.0");
    EXPECT_EQ(TrendValueLabel(-5), "-0.5");
    EXPECT_EQ(TrendValueLabel(0), "0.0");
    EXPECT_EQ(TrendValueLabel(1234), "123.4");
}

class PvTrendTest : public ::testing::Test {
protected:
    // Tick draws only when the selected slot is connected and the trend view is active, so every
    // fixture test starts with slot 0 in that state.
    void SetUp() override {
        SlotAt(state, 0).Connected = true;
        state.SelectedSlot = 0;
        state.TrendViewActive = true;
    }

    // One timer tick per value (tenths, as the device sends them) on slot 0; the canvas keeps the last tick.
    bool Feed(std::initializer_list<int> values) { return Feed(std::vector<int>(values)); }
    // The canvas is cleared before each tick, so after a feed it holds only the last tick's calls,
    // and the return value is that tick's result. Masking with 0xFFFF passes negative values as
    // their 16-bit two's-complement pattern, the form a raw register holds.
    bool Feed(const std::vector<int>& values) {
        bool drew = false;
        for (int value : values) {
            canvas.Clear();
            SlotAt(state, 0).PvRaw = value & 0xFFFF;
            drew = trend.Tick(state, canvas);
        }
        return drew;
    }
    // Only a full redraw fills the chart background, so a Fill call is how these tests tell a full
    // redraw from an added segment.
    bool WasFullRedraw() const { return !canvas.Of(Kind::Fill).empty(); }

    MonitorState state;
    PvTrend trend{808};
    test::RecordingCanvas canvas;
};

// A single sample has no span to scale, so the first tick draws nothing and returns false.
TEST_F(PvTrendTest, FirstSampleOnlySetsTheRangeAndTheSecondDrawsTheChart) {
    EXPECT_FALSE(Feed({1000}));
    EXPECT_TRUE(canvas.Calls.empty());
    EXPECT_TRUE(Feed({1000}));
    EXPECT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.ChartSlot(), 0);
    // Frame and axes.
    EXPECT_EQ(canvas.Calls[0].Rect, (CanvasRect{0, 0, 785, 250}));
    EXPECT_EQ(canvas.Calls[1].What, Kind::Frame);
    const auto axes = canvas.Lines(colour::kWhite, LineStyle::Solid);
    ASSERT_GE(axes.size(), 2u);
    EXPECT_EQ(axes[0].From, (CanvasPoint{20, 225}));
    EXPECT_EQ(axes[0].To, (CanvasPoint{765, 225}));
    EXPECT_EQ(axes[1].From, (CanvasPoint{35, 0}));
    EXPECT_EQ(axes[1].To, (CanvasPoint{35, 240}));

    // With the range unchanged, the third sample adds one segment, from column Left + 1 to Left +
    // 2, at the same row.
    Feed({1000});
    EXPECT_FALSE(WasFullRedraw()) << "a steady value adds one segment";
    const auto segments = canvas.Lines(colour::kWhite, LineStyle::Solid);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].From, (CanvasPoint{36, trend.Y(1000)}));
    EXPECT_EQ(segments[0].To, (CanvasPoint{37, trend.Y(1000)}));
}

// One scaling scenario. Samples are fed in order, and the expected mode, factor, grid step and
// grid labels are checked against the final full redraw. Rows pairs a value in tenths with the
// pixel row Y must return for it.
struct ScaleCase {
    const char* Name;
    std::vector<int> Samples;
    TrendScaleMode Mode;
    int Factor;
    int Grid;
    std::vector<std::string> GridLabels;
    std::vector<std::pair<int, int>> Rows;  // value, pixel row
};

class TrendScaleTest : public PvTrendTest, public ::testing::WithParamInterface<ScaleCase> {};

// Each grid label comes with one silver grid line, so the two counts must match.
TEST_P(TrendScaleTest, ScaleGridAndRows) {
    const ScaleCase& c = GetParam();
    Feed(c.Samples);
    ASSERT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.ScaleMode(), c.Mode);
    EXPECT_EQ(trend.ScaleFactor(), c.Factor);
    EXPECT_EQ(trend.GridStep(), c.Grid);
    EXPECT_EQ(canvas.Texts(), c.GridLabels);
    for (const auto& [value, row] : c.Rows) EXPECT_EQ(trend.Y(value), row) << value;
    EXPECT_EQ(canvas.Lines(colour::kSilver, LineStyle::Solid).size(), c.GridLabels.size());
}

// The test names come from each case's Name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrendScaleTest,
    ::testing::Values(
        // Flat 100.0: base 1000 - 112 / 10 = 989.
        ScaleCase{"Flat", {1000, 1000}, TrendScaleMode::Expand, 10, 10, {"99.0", "100.0", "101.0"},
                  {{1000, 116}, {990, 216}}},
        // 0.0 to 100.0: the step to 1000 leaves the band of the flat scale and redraws; base 500 - 112 * 6.
        ScaleCase{"Span1000", {0, 0, 1000}, TrendScaleMode::Compress, 6, 500, {"0.0", "50.0", "100.0"},
                  {{0, 198}, {1000, 31}}},
        // -25.0 (raw 0xFF06) is charted below zero, under labels that read -26.0 to -24.0.
        ScaleCase{"Negative", {0xFF06, 0xFF06}, TrendScaleMode::Expand, 10, 10, {"-26.0", "-25.0", "-24.0"},
                  {{-250, 116}}},
        // A span just under the room (195) expands with factor 1: grid step 50.
        ScaleCase{"Span194", {0, 0, 194}, TrendScaleMode::Expand, 1, 50, {"0.0", "5.0", "10.0", "15.0", "20.0"},
                  {{0, 211}, {194, 17}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.Name); });

// 61 samples reach the 60-second mark: the dotted minute line sits at x 95, which is Left plus 60
// columns. Its label reads the value at that moment.
TEST_F(PvTrendTest, NegativeValueLabelsAtTheMinuteMarks) {
    std::vector<int> samples(61, 0xFF06);
    Feed(samples);  // the 61st sample is the one taken 60 s after the first
    const auto marks = canvas.Lines(colour::kWhite, LineStyle::Dotted);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].From, (CanvasPoint{95, 0}));
    EXPECT_EQ(marks[0].To, (CanvasPoint{95, 225}));
    const auto labels = canvas.Of(Kind::Text);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Text, "-25.0");
    EXPECT_EQ(labels[0].From, (CanvasPoint{62, 119}));

    // A full redraw (paint) marks the same minute, below the top gap, with its label.
    canvas.Clear();
    // A full redraw draws the minute line from row 5 rather than 0, and draws a segment for every
    // stored sample after the first.
    trend.FullRedraw(0, canvas);
    const auto redrawn = canvas.Lines(colour::kWhite, LineStyle::Dotted);
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0].From, (CanvasPoint{95, 5}));
    EXPECT_EQ(canvas.Texts().back(), "-25.0");
    // Samples 1..60 joined by 59 segments after the two axes.
    EXPECT_EQ(canvas.Lines(colour::kWhite, LineStyle::Solid).size(), 2u + 59u);
}

// 720 samples fill the plot without scrolling. The single value of 520 stays inside the current
// band, so it adds a segment without a redraw.
TEST_F(PvTrendTest, TheSampleAfterAFullPlotStartsTheScroll) {
    std::vector<int> samples(720, 500);
    samples[100] = 520;  // inside the band: no redraw
    Feed(samples);
    EXPECT_TRUE(canvas.Of(Kind::Copy).empty());
    auto segments = canvas.Lines(colour::kWhite, LineStyle::Solid);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].To.X, 754) << "the 720th sample sits at R - 1";
    EXPECT_FALSE(trend.Buffer(0).Wrapped);

    // The 721st sample sets Wrapped and scrolls: the area from x 37 to 760 is copied one pixel
    // left to x 36, then the new segment is drawn from R - 1 to R.
    Feed({510});
    EXPECT_TRUE(trend.Buffer(0).Wrapped);
    const auto copies = canvas.Of(Kind::Copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Rect, (CanvasRect{37, 0, 760, 226}));
    EXPECT_EQ(copies[0].From, (CanvasPoint{36, 0}));
    segments = canvas.Lines(colour::kWhite, LineStyle::Solid);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].From, (CanvasPoint{754, trend.Y(500)}));
    EXPECT_EQ(segments[0].To, (CanvasPoint{755, trend.Y(510)}));

    // A full redraw of the wrapped ring runs from the oldest sample (taken at 2 s) to the newest at R.
    canvas.Clear();
    // After wrapping, the redraw joins 720 samples with 719 segments from column 36 to R. The
    // sample at index 100 is 99 columns after the oldest, so it lands at x 135.
    trend.FullRedraw(0, canvas);
    segments = canvas.Lines(colour::kWhite, LineStyle::Solid);
    ASSERT_EQ(segments.size(), 2u + 719u);
    EXPECT_EQ(segments[2].From, (CanvasPoint{36, trend.Y(500)}));
    EXPECT_EQ(segments.back().To, (CanvasPoint{755, trend.Y(510)}));
    EXPECT_EQ(segments[2 + 98].To, (CanvasPoint{36 + 99, trend.Y(520)}));
}

// At factor 10 each tenth is 10 pixels, and 1000 sits at row 116. So 1009 is at row 26, 1011 at
// row 6, and 1012 at row -4, which is above Top and forces a redraw.
TEST_F(PvTrendTest, ValueLeavingTheBandRedrawsTheChart) {
    Feed({1000, 1000, 1000});
    EXPECT_FALSE(WasFullRedraw());
    Feed({1009});  // row 26: still inside
    EXPECT_FALSE(WasFullRedraw());
    Feed({1011});  // row 6: the last row inside
    EXPECT_FALSE(WasFullRedraw());
    Feed({1012});  // row -4
    EXPECT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.ScaleFactor(), 10) << "span 12 still expands by 10";
    Feed({880});
    EXPECT_TRUE(WasFullRedraw()) << "below B - 15";
}

// The 0 and 1000 extremes leave the ring only after it has wrapped. The range is then rebuilt from
// the ring on the check taken at 840 s, which is a multiple of 120, so the chart returns to Expand
// around a flat 500.
TEST_F(PvTrendTest, ShrunkRangeRedrawsAtTheTwoMinuteCheck) {
    std::vector<int> samples(840, 500);
    samples[0] = 0;
    samples[1] = 0;
    samples[2] = 1000;  // compress by 6 until the extremes have scrolled out
    Feed(samples);
    EXPECT_FALSE(WasFullRedraw());
    EXPECT_EQ(trend.ScaleMode(), TrendScaleMode::Compress);
    Feed({500});  // taken at 840 s: a multiple of 120 after the ring is full
    EXPECT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.ScaleMode(), TrendScaleMode::Expand);
    EXPECT_EQ(trend.Buffer(0).TrendMax, 500);
    EXPECT_EQ(trend.Buffer(0).TrendMin, 500);
}

// Forcing a full redraw while 497 is still in range scales the chart for a span of 3. Once 497
// scrolls out, the range collapses to 500, but a shrink that small does not trigger a redraw.
TEST_F(PvTrendTest, SmallShrinkKeepsTheChart) {
    std::vector<int> samples(840, 500);
    samples[1] = 497;
    Feed(std::vector<int>(samples.begin(), samples.begin() + 10));
    trend.FullRedraw(0, canvas);  // scaled for the span 3 at factor 10: it would shrink by 30 pixels
    Feed(std::vector<int>(samples.begin() + 10, samples.end()));
    Feed({500});
    EXPECT_FALSE(WasFullRedraw());
    EXPECT_EQ(trend.Buffer(0).TrendMin, 500) << "the range is still taken from the ring";
}

// Slot 1 is sampled on every tick even while slot 0 is charted, so after four ticks it already has
// four samples. Selecting it makes the next tick redraw for slot 1.
TEST_F(PvTrendTest, SelectionChangeRedrawsForTheNewSlot) {
    SlotAt(state, 1).Connected = true;
    SlotAt(state, 1).PvRaw = 200;
    Feed({100, 100, 100});
    EXPECT_EQ(trend.ChartSlot(), 0);
    state.SelectedSlot = 1;
    Feed({100});
    EXPECT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.ChartSlot(), 1);
    EXPECT_EQ(trend.Buffer(1).TrendMax, 200);
    EXPECT_EQ(trend.Buffer(1).SampleIndex, 4) << "every connected slot is sampled";
}

// With the view inactive, Tick still records samples for connected slots but makes no draw calls
// and returns false.
TEST_F(PvTrendTest, InactiveViewOnlySamples) {
    state.TrendViewActive = false;
    EXPECT_FALSE(Feed({100, 100, 100}));
    EXPECT_TRUE(canvas.Calls.empty());
    EXPECT_EQ(trend.Buffer(0).SampleIndex, 3);
    EXPECT_EQ(trend.Buffer(1).SampleIndex, 0) << "a slot that is off is not sampled";
}

// RestartSlot empties the slot's ring and tick count and releases the chart. The next sample again
// only sets the range, and 700 then lands at the flat-chart row 116 because no old samples are
// left to widen the range.
TEST_F(PvTrendTest, RestartedSlotStartsAFreshChart) {
    Feed({100, 100, 100});
    trend.RestartSlot(0);
    EXPECT_EQ(trend.Buffer(0).SampleIndex, 0);
    EXPECT_EQ(trend.Buffer(0).SampleTicks, 0);
    EXPECT_EQ(trend.ChartSlot(), kNoSlot);
    Feed({700});
    EXPECT_TRUE(canvas.Calls.empty());
    Feed({700});
    EXPECT_TRUE(WasFullRedraw());
    EXPECT_EQ(trend.Y(700), 116) << "scaled for the new device alone";
}

// After 12000 ticks the tick counter is held at kTrendTicksRestart instead of growing without
// bound, and SampleIndex stays within the ring.
TEST_F(PvTrendTest, TicksContinueAt120After12000) {
    std::vector<int> samples(12000, 300);
    state.TrendViewActive = false;
    Feed(samples);
    EXPECT_EQ(trend.Buffer(0).SampleTicks, kTrendTicksRestart);
    EXPECT_TRUE(trend.Buffer(0).Wrapped);
    EXPECT_LT(trend.Buffer(0).SampleIndex, 720 + 1);
}

// Grid labels end left of the y axis and minute labels right of it, however wide the window and whatever the
// scale: the labels' font grows with the window, so their offsets must too.
TEST(TrendLabelsTest, ClearTheYAxisAtEveryWidthAndScale) {
    // 0xFFFF & -30000 is the 16-bit pattern of -30000, giving the widest negative labels.
    const std::vector<std::vector<int>> scales = {
        {1000, 1000},                       // expand, small values
        {0, 0, 1000},                       // compress
        {-1999, -1999, 0xFFFF & -30000},    // negative, wide labels
        {30000, 30000, 32000},              // the largest values
    };
    // Each width is tried with each scale on a fresh PvTrend, because the geometry is fixed when
    // PvTrend is constructed.
    for (const int width : {808, 1062, 1280, 1383, 1494, 1920}) {
        for (const std::vector<int>& samples : scales) {
            PvTrend trend(width);
            MonitorState state;
            SlotAt(state, 0).Connected = true;
            state.SelectedSlot = 0;
            state.TrendViewActive = true;
            test::RecordingCanvas canvas;
            std::vector<int> feed = samples;
            // Padding the feed to 200 samples takes the chart past several minute marks, so minute
            // labels are drawn as well as grid labels.
            feed.resize(200, samples.back());  // minute marks with labels as well
            for (int value : feed) {
                canvas.Clear();
                SlotAt(state, 0).PvRaw = value & 0xFFFF;
                trend.Tick(state, canvas);
            }
            canvas.Clear();
            trend.FullRedraw(0, canvas);
            const int left = trend.Geometry().Left;
            ASSERT_FALSE(canvas.Of(Kind::Text).empty());
            for (const auto& text : canvas.Of(Kind::Text)) {
                const int start = text.From.X;
                const int end = start + canvas.TextWidth(text.Text);
                // A label is sorted by where it starts: one starting left of the y axis is treated
                // as a grid label, any other as a minute label.
                if (start < left) {  // a grid label
                    EXPECT_LT(end, left) << width << " " << text.Text;
                } else {
                    EXPECT_GT(start, left) << width << " " << text.Text;
                }
            }
        }
    }
}

// The caption is drawn below Bottom, so the scroll copy, which stops at row 226, cannot move it.
// With no slot selected, DrawCaption draws nothing.
TEST_F(PvTrendTest, TheCaptionNamesTheSelectedControllerUnderTheTimeAxis) {
    SlotAt(state, 0).Address = 17;
    Feed({1000, 1000});
    canvas.Clear();
    trend.DrawCaption(state, canvas);
    ASSERT_EQ(canvas.Texts(), std::vector<std::string>{"PV of DEVICE 1, address 17"});
    const auto caption = canvas.Of(Kind::Text)[0];
    EXPECT_GT(caption.From.Y, trend.Geometry().Bottom) << "below the plot, out of the scrolled area";
    EXPECT_GT(caption.From.X, trend.Geometry().Left);

    state.SelectedSlot = kNoSlot;
    canvas.Clear();
    trend.DrawCaption(state, canvas);
    EXPECT_TRUE(canvas.Calls.empty());
}

}  // namespace
}  // namespace tx
