// The strip chart on a recording canvas: scale and grid in Auto, Compress and Fix mode, the scroll once the
// plot is full, the time lines every 60 samples, the background's foreground rule and the value boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "recorder/recorder_chart.h"
#include "recorder_test_support.h"
#include "support/recording_canvas.h"

namespace tx::testing {
namespace {

using Kind = test::RecordingCanvas::Kind;

class RecorderChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart_.SetWidth(808);
        data_.Channels[0].Address = 1;
        data_.State.AnyChannelShown = true;
    }
    // Samples 0 .. values.size()-1 of channel 0, each completed as during an acquisition.
    void Acquire(const std::vector<std::int32_t>& values) {
        for (const std::int32_t v : values) {
            chart_.StoreValue(0, v);
            chart_.ChartUpdate(view_.Canvas);
            ++data_.State.SampleCount;
        }
    }
    bool HasText(const std::string& text, CanvasPoint at) const {
        for (const auto& call : view_.Canvas.Of(Kind::Text)) {
            if (call.Text == text && call.From == at) return true;
        }
        return false;
    }

    RecorderData data_;
    RecordingRecorderView view_;
    RecorderChart chart_{data_, view_};
};

TEST_F(RecorderChartTest, GeometryFollowsTheWidthAndNeverOutgrowsTheRing) {
    const ChartGeometry g = ChartGeometryForWidth(808);
    EXPECT_EQ(g.PaintHeight, 365);
    EXPECT_EQ(g.PaintWidth, 795);
    EXPECT_EQ(g.Top, 5);
    EXPECT_EQ(g.Left, 35);
    EXPECT_EQ(g.Bottom, 345);
    EXPECT_EQ(g.Right, 755);
    EXPECT_EQ(g.PlotWidth, 720);
    EXPECT_EQ(ChartGeometryForWidth(4000).PlotWidth, kChartRingSize);
    EXPECT_GE(ChartGeometryForWidth(0).PlotWidth, 1);
}

TEST_F(RecorderChartTest, AutoScaleOfValuesFrom200To300) {
    Acquire({200, 300});  // the second sample widens the range: the whole chart is drawn anew
    EXPECT_EQ(data_.Chart.Mode, ScaleMode::ScaleExpand);
    EXPECT_EQ(data_.Chart.ScaleFactor, 3);
    EXPECT_EQ(chart_.GridStep(), 20);
    EXPECT_EQ(data_.Chart.ScaleBase, 193);
    EXPECT_EQ(view_.ScaleRange, (std::pair<std::int32_t, std::int32_t>{307, 193}));
    // First grid line at 200: y = 345 - 7 x 3, labelled 30 pixels left of the plot.
    const auto grid = view_.Canvas.Lines(colour::kBlack, LineStyle::Solid);
    EXPECT_NE(std::find_if(grid.begin(), grid.end(),
                           [](const auto& c) { return c.From == CanvasPoint{35, 324} && c.To == CanvasPoint{775, 324}; }),
              grid.end());
    EXPECT_TRUE(HasText("200", {5, 318}));
    EXPECT_EQ(chart_.ValueToY(300), 345 - 107 * 3);
}

// A grid label wider than the 30 pixels left of the plot moves left so that it ends clear of the y axis.
TEST_F(RecorderChartTest, WideGridLabelsClearTheAxis) {
    Acquire({-1000, -1030});  // labels of five characters: 30 pixels on the recording canvas
    const int left = data_.Chart.Geometry.Left;
    const auto labels = view_.Canvas.Of(Kind::Text);
    int gridLabels = 0;
    for (const auto& call : labels) {
        if (call.Text.empty() || call.Text[0] != '-' || call.From.X > left) continue;
        ++gridLabels;
        EXPECT_GE(call.From.X, 0) << call.Text;
        EXPECT_LE(call.From.X + view_.Canvas.TextWidth(call.Text), left - 4) << call.Text;
    }
    EXPECT_GT(gridLabels, 0);
}

TEST_F(RecorderChartTest, RangeWiderThanThePlotCompresses) {
    Acquire({-2000, 2000});
    EXPECT_EQ(data_.Chart.Mode, ScaleMode::ScaleCompress);
    EXPECT_EQ(data_.Chart.ScaleFactor, 12);  // 4002 / 12 = 333 fits in 335
    EXPECT_EQ(chart_.GridStep(), 600);
    EXPECT_EQ(chart_.ValueToY(data_.Chart.ScaleBase + 25), 345 - 2);  // truncating toward zero
}

TEST_F(RecorderChartTest, FixModeFallsBackToAutoOnUnreadableOrEmptyRange) {
    struct Case {
        const char* Max;
        const char* Min;
        bool StaysFixed;
    };
    for (const Case& c : {Case{"abc", "0", false}, Case{"100", "x1", false}, Case{"100", "100", false},
                          Case{"50", "60", false}, Case{" 400 ", "-10", true}}) {
        SCOPED_TRACE(std::string(c.Max) + " / " + c.Min);
        data_.Chart.AutoScale = false;
        view_.MaxText = c.Max;
        view_.MinText = c.Min;
        view_.AutoFallbacks = 0;
        chart_.FullRedraw(0, view_.Canvas);
        EXPECT_EQ(data_.Chart.AutoScale, !c.StaysFixed);
        EXPECT_EQ(view_.AutoFallbacks, c.StaysFixed ? 0 : 1);
    }
    // The fixed range 400 / -10: span 412 does not fit 335 pixels, one value unit per pixel.
    EXPECT_EQ(data_.Chart.Mode, ScaleMode::ScaleCompress);
    EXPECT_EQ(data_.Chart.ScaleFactor, 1);
}

TEST_F(RecorderChartTest, FixModeClampsAValueBeyondTheRangeToTheEdge) {
    data_.Chart.AutoScale = false;
    view_.MaxText = "100";
    view_.MinText = "0";
    Acquire({50, 5000});
    EXPECT_FALSE(data_.Chart.AutoScale);
    EXPECT_EQ(data_.Chart.LastY[0], 5);  // clamped to the top T
}

TEST_F(RecorderChartTest, Sample720StartsTheScrollAtWidth808) {
    std::vector<std::int32_t> values(720, 250);
    Acquire(values);
    EXPECT_TRUE(view_.Canvas.Of(Kind::Copy).empty());
    EXPECT_EQ(data_.Chart.DrawX, 719);
    Acquire({250});
    const auto copies = view_.Canvas.Of(Kind::Copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Rect, (CanvasRect{36, 5, 770, 365}));
    EXPECT_EQ(copies[0].From, (CanvasPoint{35, 5}));
    EXPECT_EQ(data_.Chart.DrawX, 719);
    Acquire({250});
    EXPECT_EQ(view_.Canvas.Of(Kind::Copy).size(), 2u);
}

TEST_F(RecorderChartTest, EverySixtiethSampleDrawsADottedTimeLineWithLabelsClearOfTheLeftEdge) {
    struct Case {
        int DrawX;
        bool TimeLabel;
        bool ValueLabel;
    };
    Acquire({200, 300});
    data_.Chart.Times[60] = {9, 8, 7, 0};
    data_.Chart.Values[0][60] = 250;
    for (const Case& c : {Case{15, false, false}, Case{25, false, true}, Case{40, true, true}}) {
        SCOPED_TRACE(c.DrawX);
        view_.Canvas.Clear();
        data_.Chart.DrawX = c.DrawX;
        chart_.DrawStep(60, view_.Canvas);
        const int x = 35 + c.DrawX;
        const auto dotted = view_.Canvas.Lines(colour::kBlack, LineStyle::Dotted);
        ASSERT_EQ(dotted.size(), 1u);
        EXPECT_EQ(dotted[0].From, (CanvasPoint{x, 5}));
        EXPECT_EQ(dotted[0].To, (CanvasPoint{x, 345}));
        EXPECT_EQ(HasText("09:08:07", {x - 35, 349}), c.TimeLabel);
        const int y = chart_.ValueToY(250);
        EXPECT_EQ(HasText("250", {x - 20, y + 2}), c.ValueLabel);
    }
    view_.Canvas.Clear();
    chart_.DrawStep(61, view_.Canvas);
    EXPECT_TRUE(view_.Canvas.Lines(colour::kBlack, LineStyle::Dotted).empty());
    EXPECT_EQ(view_.TimeLabels.back(), "00:00:00");
}

// Channels at nearly the same value: their labels at a time line stack instead of overprinting.
TEST_F(RecorderChartTest, ValueLabelsOfLinesCloseTogetherDoNotOverprint) {
    for (int c = 1; c < 3; ++c) data_.Channels[static_cast<std::size_t>(c)].Address = static_cast<std::uint8_t>(c + 1);
    Acquire({200, 300});
    const std::array<std::int32_t, 3> values{250, 251, 240};
    for (std::size_t c = 0; c < values.size(); ++c) data_.Chart.Values[c][60] = values[c];
    data_.Chart.DrawX = 40;
    view_.Canvas.Clear();
    chart_.DrawStep(60, view_.Canvas);
    std::vector<int> ys;
    for (const auto& call : view_.Canvas.Of(Kind::Text)) {
        if (call.Colour != colour::kBlack) ys.push_back(call.From.Y);
    }
    ASSERT_EQ(ys.size(), 3u);
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i] - ys[i - 1], test::RecordingCanvas::kLineHeight);
    EXPECT_EQ(ys.front(), chart_.ValueToY(251) + 2) << "the topmost label stays under its own line";
}

// A time label wider than the room between two time lines (a big window's font): every other line has one.
TEST_F(RecorderChartTest, TimeLabelsTooWideForTheirRoomLabelEveryOtherLine) {
    class WideText : public test::RecordingCanvas {
    public:
        int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()) * 8; }
    };
    Acquire({200, 300});
    for (const auto& [sample, labelled] : {std::pair{120, true}, std::pair{180, false}, std::pair{240, true}}) {
        WideText canvas;
        data_.Chart.DrawX = 100;
        chart_.DrawStep(sample, canvas);
        bool found = false;
        for (const auto& call : canvas.Of(Kind::Text)) found = found || call.From.Y == 349;
        EXPECT_EQ(found, labelled) << sample;
    }
}

TEST_F(RecorderChartTest, DarkBackgroundTurnsTheForegroundWhite) {
    chart_.BGColorChange(4, view_.Canvas);  // navy
    EXPECT_EQ(data_.Chart.Background, 0x000080u);
    EXPECT_EQ(data_.Chart.Foreground, colour::kWhite);
    EXPECT_EQ(view_.Canvas.Of(Kind::Fill).front().Colour, 0x000080u);
    EXPECT_FALSE(view_.Canvas.Lines(colour::kWhite, LineStyle::Solid).empty());
    chart_.BGColorChange(8, view_.Canvas);  // silver
    EXPECT_EQ(data_.Chart.Foreground, colour::kBlack);
    chart_.BGColorChange(16, view_.Canvas);  // no such colour: nothing changes
    EXPECT_EQ(data_.Chart.Background, 0xC0C0C0u);
}

TEST_F(RecorderChartTest, ValueBoxesShowTenthsAndTheMarkerAsErr) {
    EXPECT_EQ(ValueBoxText(-205), "-20.5");
    EXPECT_EQ(ValueBoxText(-5), "-0.5");
    EXPECT_EQ(ValueBoxText(0), "0.0");
    EXPECT_EQ(ValueBoxText(1234), "123.4");
    EXPECT_EQ(ValueBoxText(kFailureMarker), "Err");
    EXPECT_EQ(ValueBoxText(std::numeric_limits<std::int32_t>::min()), "-214748364.8");
}

TEST_F(RecorderChartTest, MarkerInTheRingShowsErrAndStopsTheChannelsLine) {
    Acquire({200, 300});
    data_.Chart.Values[0][2] = kFailureMarker;
    data_.State.SampleCount = 2;
    view_.Canvas.Clear();
    chart_.DrawStep(2, view_.Canvas);
    EXPECT_EQ(view_.ValueBoxes[0], "Err");
    EXPECT_EQ(data_.Channels[0].Address, 0);
    EXPECT_TRUE(view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid).empty());
}

TEST_F(RecorderChartTest, EmptyChartPaintsAxesAndGridOnly) {
    chart_.Repaint(view_.Canvas);
    EXPECT_EQ(view_.Canvas.Of(Kind::Fill).size(), 1u);
    EXPECT_FALSE(view_.Canvas.Lines(colour::kBlack, LineStyle::Solid).empty());
    for (Rgb c : kChannelColours) EXPECT_TRUE(view_.Canvas.Lines(c, LineStyle::Solid).empty());
}

// A full redraw draws each channel as a few polylines (one per run between time lines), whose segments are
// the lines that sample-by-sample drawing gives.
TEST_F(RecorderChartTest, RedrawAllDrawsEachChannelAsPolylinesBetweenTimeLines) {
    std::vector<std::int32_t> values;
    for (int k = 0; k < 900; ++k) values.push_back(200 + k % 37);
    Acquire(values);
    view_.Canvas.Clear();
    chart_.Repaint(view_.Canvas);
    const auto polylines = view_.Canvas.Polylines(kChannelColours[0]);
    EXPECT_LE(polylines.size(), 720u / kTimeLineSamples + 2);
    std::size_t points = 0;
    for (const auto& p : polylines) {
        EXPECT_EQ(p.Width, 2);
        points += p.Points.size();
    }
    EXPECT_EQ(points, 720u + polylines.size());  // one point per sample and the start of each run
    EXPECT_EQ(view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid).size(), 2u * 720u);
    EXPECT_EQ(view_.Canvas.Of(Kind::Copy).size(), 1u);
    // The last polyline ends on the newest sample, at the right end of the plot before the scroll.
    EXPECT_EQ(polylines.back().Points.back(), (CanvasPoint{35 + 720, chart_.ValueToY(values.back())}));
    EXPECT_EQ(view_.ValueBoxes[0], ValueBoxText(values.back()));
}

// A resize, even to a plot narrower than the samples taken and back, leaves the chart and the value boxes
// showing what a window of that size from the start shows.
TEST_F(RecorderChartTest, ResizeKeepsTheSamplesInView) {
    std::vector<std::int32_t> values;
    // Any 97 samples in a row hold the same extremes, so every plot width has the same scale.
    for (int k = 0; k < 1000; ++k) values.push_back(200 + k * 7 % 97);
    Acquire(values);
    for (const int width : {1000, 400, 808, 1000}) {
        SCOPED_TRACE(width);
        chart_.SetWidth(width);
        view_.Canvas.Clear();
        chart_.Repaint(view_.Canvas);

        RecorderData data;
        data.Channels[0].Address = 1;
        data.State.AnyChannelShown = true;
        RecordingRecorderView view;
        RecorderChart fresh(data, view);
        fresh.SetWidth(width);
        for (const std::int32_t v : values) {
            fresh.StoreValue(0, v);
            fresh.ChartUpdate(view.Canvas);
            ++data.State.SampleCount;
        }
        view.Canvas.Clear();
        fresh.Repaint(view.Canvas);

        const auto lines = view_.Canvas.Lines(kChannelColours[0], LineStyle::Solid);
        const auto expected = view.Canvas.Lines(kChannelColours[0], LineStyle::Solid);
        ASSERT_EQ(lines.size(), expected.size());
        ASSERT_EQ(lines.size(), 2u * static_cast<std::size_t>(chart_.Geometry().PlotWidth));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].From, expected[i].From) << i;
            ASSERT_EQ(lines[i].To, expected[i].To) << i;
        }
        EXPECT_EQ(view_.Canvas.Texts(), view.Canvas.Texts());
        EXPECT_EQ(view_.ValueBoxes[0], ValueBoxText(values.back()));
    }
}

TEST_F(RecorderChartTest, ScaleTextsAreWholeNumbersOnly) {
    EXPECT_EQ(ParseScaleText(" -120 "), -120);
    EXPECT_EQ(ParseScaleText("+7"), 7);
    EXPECT_FALSE(ParseScaleText("").has_value());
    EXPECT_FALSE(ParseScaleText("1.5").has_value());
    EXPECT_FALSE(ParseScaleText("99999999999").has_value());
}

}  // namespace
}  // namespace tx::testing
