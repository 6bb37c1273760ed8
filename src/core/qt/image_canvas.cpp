#include "core/qt/image_canvas.h"

#include <cstdlib>
#include <cstring>

#include "core/qt/qt_colour.h"

namespace tx {

namespace {

QRect ToQRect(const CanvasRect& rect) {
    return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
}

}  // namespace

ImageCanvas::ImageCanvas(QImage& image, const QFont& font) : image_(image), font_(font), metrics_(font_) {}

ImageCanvas::~ImageCanvas() {
    if (painter_) painter_->end();
}

QPainter& ImageCanvas::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setFont(font_);
    }
    return *painter_;
}

void ImageCanvas::FillRect(const CanvasRect& rect, Rgb colour) { Painter().fillRect(ToQRect(rect), ToQColor(colour)); }

void ImageCanvas::FrameRect(const CanvasRect& rect, Rgb colour) {
    const QRect area = ToQRect(rect);
    if (area.width() < 1 || area.height() < 1) return;
    QPainter& painter = Painter();
    painter.setPen(QPen(ToQColor(colour), 0));
    linePen_.reset();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));  // a one-pixel pen covers width + 1 pixels
}

void ImageCanvas::Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) {
    QPainter& painter = Painter();
    // Charts draw runs of lines in one colour; setting the pen costs as much as a short line.
    if (!linePen_ || linePen_->Colour != colour || linePen_->Style != style) {
        painter.setPen(QPen(ToQColor(colour), 0, style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine));
        linePen_ = LinePen{colour, style};
    }
    painter.drawLine(from.X, from.Y, to.X, to.Y);
}

void ImageCanvas::WideLine(CanvasPoint from, CanvasPoint to, Rgb colour, int width) {
    QPainter& painter = Painter();
    painter.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::SquareCap));
    linePen_.reset();
    painter.drawLine(from.X, from.Y, to.X, to.Y);
}

// A two-pixel trace as one-pixel lines, which Qt draws far faster than a wide pen: the polyline itself,
// and in one more call each segment's neighbour across its main direction (as Canvas::Polyline draws it).
void ImageCanvas::Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) {
    if (points.size() < 2) return;
    QPainter& painter = Painter();
    if (!linePen_ || linePen_->Colour != colour || linePen_->Style != LineStyle::Solid) {
        painter.setPen(QPen(ToQColor(colour), 0, Qt::SolidLine));
        linePen_ = LinePen{colour, LineStyle::Solid};
    }
    polyline_.clear();
    for (const CanvasPoint& p : points) polyline_.append(QPoint(p.X, p.Y));
    painter.drawPolyline(polyline_.constData(), static_cast<int>(polyline_.size()));
    if (width < 2) return;
    neighbours_.clear();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CanvasPoint from = points[i - 1];
        const CanvasPoint to = points[i];
        const bool steep = std::abs(to.Y - from.Y) > std::abs(to.X - from.X);
        const QPoint shift = steep ? QPoint(1, 0) : QPoint(0, 1);
        neighbours_.append(QLine(QPoint(from.X, from.Y) + shift, QPoint(to.X, to.Y) + shift));
    }
    painter.drawLines(neighbours_.constData(), static_cast<int>(neighbours_.size()));
}

// At the baseline one ascent below the top: the plain text path, much cheaper than laying text out in a box.
void ImageCanvas::Text(CanvasPoint at, const std::string& text, Rgb colour) {
    QPainter& painter = Painter();
    painter.setPen(ToQColor(colour));
    linePen_.reset();
    painter.drawText(QPoint(at.X, at.Y + metrics_.ascent()), QString::fromStdString(text));
}

int ImageCanvas::TextWidth(const std::string& text) const {
    return metrics_.horizontalAdvance(QString::fromStdString(text));
}

int ImageCanvas::TextHeight() const { return metrics_.height(); }

// A chart scrolls by copying nearly the whole plot one pixel aside at every sample: on a 32-bit image the
// rows are moved in place (in the order that keeps an overlapping source intact), which costs a fraction of
// copying the block out and drawing it back.
void ImageCanvas::CopyRect(const CanvasRect& source, CanvasPoint to) {
    const QRect from = ToQRect(source);
    const QPoint shift(to.X - from.left(), to.Y - from.top());
    const QRect src = from.intersected(image_.rect()).intersected(image_.rect().translated(-shift));
    if (src.isEmpty()) return;
    if (image_.depth() != 32) {
        const QImage block = image_.copy(src);
        Painter().drawImage(src.topLeft() + shift, block);
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(src.width()) * 4;
    const auto moveRow = [&](int y) {
        std::memmove(image_.scanLine(y + shift.y()) + 4 * (src.left() + shift.x()), image_.constScanLine(y) + 4 * src.left(),
                     rowBytes);
    };
    if (shift.y() > 0) {
        for (int y = src.bottom(); y >= src.top(); --y) moveRow(y);
    } else {
        for (int y = src.top(); y <= src.bottom(); ++y) moveRow(y);
    }
}

}  // namespace tx
