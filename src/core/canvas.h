#pragma once
// A surface that charts draw on in pixels: filled and framed rectangles, solid and dotted lines, text, and a
// block copy within the surface. The windows implement it on a QPainter; tests record the calls.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display_colours.h"

namespace tx {

struct CanvasPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct CanvasRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

enum class LineStyle { Solid, Dotted };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void FillRect(const CanvasRect& rect, Rgb colour) = 0;
    // One-pixel outline just inside the rectangle.
    virtual void FrameRect(const CanvasRect& rect, Rgb colour) = 0;
    // One pixel wide, both end points included.
    virtual void Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) = 0;
    // A solid line drawn with a pen `width` pixels wide; by default one pixel wide.
    virtual void WideLine(CanvasPoint from, CanvasPoint to, Rgb colour, int /*width*/) {
        Line(from, to, colour, LineStyle::Solid);
    }
    // A solid line through the points in turn, `width` (1 or 2) pixels wide: a whole trace in one call. A
    // two-pixel segment is the one-pixel segment and its neighbour across its main direction; by default the
    // segments are drawn one by one so.
    virtual void Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            const CanvasPoint from = points[i - 1];
            const CanvasPoint to = points[i];
            Line(from, to, colour, LineStyle::Solid);
            if (width < 2) continue;
            const bool steep = std::abs(to.Y - from.Y) > std::abs(to.X - from.X);
            const CanvasPoint shift = steep ? CanvasPoint{1, 0} : CanvasPoint{0, 1};
            Line({from.X + shift.X, from.Y + shift.Y}, {to.X + shift.X, to.Y + shift.Y}, colour, LineStyle::Solid);
        }
    }
    // Text whose top left corner is at `at`, on a transparent background.
    virtual void Text(CanvasPoint at, const std::string& text, Rgb colour) = 0;
    // How many pixels wide Text would write `text`.
    virtual int TextWidth(const std::string& text) const = 0;
    // How many pixels high Text writes a line.
    virtual int TextHeight() const { return 13; }
    // Copies the pixels of `source` so that its top left corner lands on `to`; the areas may overlap.
    virtual void CopyRect(const CanvasRect& source, CanvasPoint to) = 0;
};

}  // namespace tx
