// The SVG canvas: shapes at the windows' pixel places, text escaped for XML.
#include <gtest/gtest.h>

#include <string>

#include "core/svg_canvas.h"

namespace tx {
namespace {

// The canvas is 40 by 20, and every shape has to land on that grid exactly. A one-pixel stroke is
// drawn at the pixel centres, half a pixel in from the integer corner. That is why the frame of
// {0, 0, 40, 20} becomes x 0.5, width 39 and the line points gain 0.5 each way. Text y 3 becomes
// the baseline 14, which is 3 plus the font size of 11. The control byte \x01 is not written at
// all, while <, &, " and > are escaped.
TEST(SvgCanvas, ShapesKeepTheirPixelPlacesAndTextIsEscaped) {
    SvgCanvas canvas(40, 20);
    canvas.FillRect({0, 0, 40, 20}, colour::kWhite);
    canvas.FrameRect({0, 0, 40, 20}, colour::kBlack);
    canvas.Line({1, 2}, {30, 2}, colour::kRed, LineStyle::Dotted);
    canvas.Polyline({{1, 5}, {10, 15}, {20, 5}}, colour::kGreen, 2);
    canvas.Text({2, 3}, "a<b & \"c\">\x01", colour::kNavy);
    // The rectangle's left and right edges are both 5, so it has no width and writes no element.
    canvas.FillRect({5, 5, 5, 9}, colour::kRed);  // empty: nothing
    // The points are not clipped: -3 and -1 take the same half-pixel offset, giving -2.5 and -0.5.
    canvas.Line({-3, -1}, {0, 0}, colour::kBlue, LineStyle::Solid);  // off the picture, at the same scale
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\" "
        "shape-rendering=\"crispEdges\">\n"
        "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#FFFFFF\"/>\n"
        "<rect x=\"0.5\" y=\"0.5\" width=\"39\" height=\"19\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n"
        "<polyline points=\"1.5,2.5 30.5,2.5\" fill=\"none\" stroke=\"#FF0000\" stroke-width=\"1\" "
        "stroke-linecap=\"square\" stroke-dasharray=\"1,1\"/>\n"
        "<polyline points=\"1.5,5.5 10.5,15.5 20.5,5.5\" fill=\"none\" stroke=\"#008000\" stroke-width=\"2\" "
        "stroke-linecap=\"square\"/>\n"
        "<text x=\"2\" y=\"14\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000080\">"
        "a&lt;b &amp; &quot;c&quot;&gt;</text>\n"
        "<polyline points=\"-2.5,-0.5 0.5,0.5\" fill=\"none\" stroke=\"#0000FF\" stroke-width=\"1\" "
        "stroke-linecap=\"square\"/>\n"
        "</svg>\n";
    EXPECT_EQ(canvas.Document(), expected);
}

}  // namespace
}  // namespace tx
