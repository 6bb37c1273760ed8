#pragma once
// The Canvas as an SVG picture written in plain code, for a picture drawn where no graphics library is
// installed (txcli on a headless PC). Every shape keeps its pixel coordinates: the picture is the canvas's
// size in pixels and shows the shapes where the windows' canvas paints them.
#include <string>

#include "core/canvas.h"

namespace tx {

class SvgCanvas : public Canvas {
public:
    SvgCanvas(int width, int height) : width_(width), height_(height) {}

    void FillRect(const CanvasRect& rect, Rgb colour) override;
    void FrameRect(const CanvasRect& rect, Rgb colour) override;
    void Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) override;
    void WideLine(CanvasPoint from, CanvasPoint to, Rgb colour, int width) override;
    void Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) override;
    void Text(CanvasPoint at, const std::string& text, Rgb colour) override;
    int TextWidth(const std::string& text) const override;
    // A picture has no pixels to copy: a chart that scrolls by copying is drawn anew instead. Nothing is
    // drawn.
    void CopyRect(const CanvasRect& source, CanvasPoint to) override;

    // The whole picture as an SVG document.
    std::string Document() const;

private:
    void Stroke(const std::string& points, Rgb colour, int width, bool dotted);

    int width_;
    int height_;
    std::string shapes_;
};

// The picture written into `path` in one piece (core/atomic_file.h); false when it could not be.
bool SaveSvgFile(const SvgCanvas& canvas, const std::string& path);

}  // namespace tx
