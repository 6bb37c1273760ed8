#pragma once
// The Canvas of the windows: a QPainter on a QImage, begun at the first drawing call and ended when the
// canvas goes out of scope.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QPainter>

#include <memory>
#include <optional>

#include "core/canvas.h"

namespace tx {

class ImageCanvas : public Canvas {
public:
    ImageCanvas(QImage& image, const QFont& font);
    ~ImageCanvas() override;
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    void FillRect(const CanvasRect& rect, Rgb colour) override;
    void FrameRect(const CanvasRect& rect, Rgb colour) override;
    void Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) override;
    void WideLine(CanvasPoint from, CanvasPoint to, Rgb colour, int width) override;
    void Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) override;
    void Text(CanvasPoint at, const std::string& text, Rgb colour) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override;
    void CopyRect(const CanvasRect& source, CanvasPoint to) override;

    bool Drew() const { return painter_ != nullptr; }

private:
    QPainter& Painter();

    QImage& image_;
    QFont font_;
    QFontMetrics metrics_;
    std::unique_ptr<QPainter> painter_;
    struct LinePen {
        Rgb Colour;
        LineStyle Style;
    };
    std::optional<LinePen> linePen_;  // the pen last set by Line
    QList<QPoint> polyline_;          // kept between calls: a chart draws many traces
    QList<QLine> neighbours_;
};

}  // namespace tx
