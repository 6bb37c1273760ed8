// The preview curve on a recording canvas: scales, colours, repeated runs, a self-link, and the programs
// that draw nothing but the frame.
#include <gtest/gtest.h>

#include "ramp/ramp_curve.h"
#include "support/recording_canvas.h"

namespace tx::testing {
namespace {

using Kind = test::RecordingCanvas::Kind;

struct Segment {
    CanvasPoint From;
    CanvasPoint To;
    Rgb Colour;
    bool operator==(const Segment&) const = default;
};

void PrintTo(const Segment& s, std::ostream* os) {
    *os << "(" << s.From.X << "," << s.From.Y << ")-(" << s.To.X << "," << s.To.Y << ") #" << std::hex << s.Colour;
}

std::vector<Segment> Segments(const test::RecordingCanvas& canvas) {
    std::vector<Segment> lines;
    for (const auto& call : canvas.Of(Kind::Line)) lines.push_back({call.From, call.To, call.Colour});
    return lines;
}

void ExpectFrame(const test::RecordingCanvas& canvas) {
    ASSERT_GE(canvas.Calls.size(), 2u);
    EXPECT_EQ(canvas.Calls[0].What, Kind::Fill);
    EXPECT_EQ(canvas.Calls[0].Rect, (CanvasRect{0, 0, 560, 95}));
    EXPECT_EQ(canvas.Calls[0].Colour, colour::kWhite);
    EXPECT_EQ(canvas.Calls[1].What, Kind::Frame);
    EXPECT_EQ(canvas.Calls[1].Rect, (CanvasRect{0, 0, 560, 95}));
    EXPECT_EQ(canvas.Calls[1].Colour, colour::kBlack);
}

TEST(RampCurve, TwoPatternsRepeatedRunInNavyAndTheProgramEndRunsOnInOlive) {
    RampSoakProgram program;
    program.StartPattern = 0;
    program.MaxStep[0] = 1;
    program.LinkPattern[0] = 1;
    program.SetValue[0] = 100;
    program.Time[0] = 10;
    program.SetValue[1] = 200;
    program.Time[1] = 20;
    program.MaxStep[1] = 0;
    program.LoopCount[1] = 1;  // runs twice
    program.LinkPattern[1] = kProgEndLink;
    program.SetValue[8] = 50;
    program.Time[8] = 30;
    program.SetValue[9] = 1000;  // beyond pattern 1's max step: neither drawn nor in the range

    test::RecordingCanvas canvas;
    EXPECT_TRUE(DrawRampCurve(canvas, program));
    ExpectFrame(canvas);
    // Range 200 - 50 = 150 over 90 rows: y = (200 - v) div 2 + 2. Total 30 + 2 x 30 = 90 minutes over 530
    // columns: x = 5t.
    EXPECT_EQ(Segments(canvas), (std::vector<Segment>{
                                    {{0, 52}, {50, 52}, colour::kGreen},
                                    {{50, 52}, {150, 2}, colour::kGreen},
                                    {{150, 2}, {300, 77}, colour::kGreen},
                                    {{300, 77}, {450, 77}, colour::kNavy},
                                    {{450, 77}, {558, 77}, colour::kOlive},
                                }));
}

// The controllers' factory program: a ramp to 80.0 in 10 minutes and a soak there for 20. One set value
// throughout gives no range; the line lies across the middle of the picture, not on its top border.
TEST(RampCurve, AProgramOfOneSetValueLiesAcrossTheMiddle) {
    RampSoakProgram program;
    program.StartPattern = 0;
    program.MaxStep[0] = 1;
    program.SetValue[0] = 800;
    program.Time[0] = 10;
    program.SetValue[1] = 800;
    program.Time[1] = 20;
    program.LinkPattern.fill(kProgEndLink);

    test::RecordingCanvas canvas;
    EXPECT_TRUE(DrawRampCurve(canvas, program));
    // 30 minutes over 530 columns: x = 17t.
    EXPECT_EQ(Segments(canvas), (std::vector<Segment>{
                                    {{0, 47}, {170, 47}, colour::kGreen},
                                    {{170, 47}, {510, 47}, colour::kGreen},
                                    {{510, 47}, {558, 47}, colour::kOlive},
                                }));
}

TEST(RampCurve, ASelfLinkedPatternIsDrawnOnceInColourThenGreyToTheEdge) {
    RampSoakProgram program;
    program.StartPattern = 3;
    program.MaxStep[3] = 1;
    program.LinkPattern[3] = 3;
    program.SetValue[24] = 300;
    program.Time[24] = 60;
    program.SetValue[25] = 250;
    program.Time[25] = 0;  // a step without time is passed over, but its set value counts in the range
    test::RecordingCanvas canvas;
    EXPECT_TRUE(DrawRampCurve(canvas, program));
    // Range 50 fits 90 rows once: y = (300 - v) + 2. Total 60: x = 8t.
    EXPECT_EQ(Segments(canvas), (std::vector<Segment>{
                                    {{0, 2}, {480, 2}, colour::kGreen},
                                    {{480, 2}, {960, 2}, colour::kGray},
                                }));
}

TEST(RampCurve, ATimelessCycleStopsAfterWidthPasses) {
    // Pattern 0 leads into pattern 1, which links to itself and has no time: the passes cannot reach the
    // edge, so their number ends the drawing.
    RampSoakProgram program;
    program.LinkPattern[0] = 1;
    program.Time[0] = 10;
    program.LinkPattern[1] = 1;
    program.LoopCount[1] = 99;
    test::RecordingCanvas canvas;
    EXPECT_TRUE(DrawRampCurve(canvas, program));
    EXPECT_EQ(Segments(canvas).size(), 1u);
}

TEST(RampCurve, OnlyTheFrameWithoutTimeOrWithoutAStartPattern) {
    RampSoakProgram zeroTimes;
    for (int p = 0; p < kRampPatterns; ++p) {
        zeroTimes.MaxStep[static_cast<std::size_t>(p)] = 7;
        zeroTimes.LinkPattern[static_cast<std::size_t>(p)] = (p + 1) % kRampPatterns;
    }
    zeroTimes.SetValue[5] = 999;
    RampSoakProgram noStart;
    noStart.StartPattern = 9;
    noStart.Time[0] = 10;
    for (const RampSoakProgram& program : {zeroTimes, noStart}) {
        test::RecordingCanvas canvas;
        EXPECT_FALSE(DrawRampCurve(canvas, program));
        ExpectFrame(canvas);
        EXPECT_EQ(canvas.Calls.size(), 2u);
    }
}

}  // namespace
}  // namespace tx::testing
