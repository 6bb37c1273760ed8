#include "core/qt/image_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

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

namespace {

bool DirectPixels(const QImage& image) {
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// floor(n / d) for d > 0.
constexpr long long FloorDiv(long long n, long long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// A one-pixel line with both end points, and with `wide` also each pixel's neighbour across the main
// direction, written straight into a 32-bit image: one pixel per step along the main direction, at the
// ideal line's other coordinate rounded half up (the same pixels whichever end it starts from). Only the
// steps within the image are walked, whatever the end points.
void PlotSegment(QImage& image, CanvasPoint from, CanvasPoint to, QRgb pixel, bool wide) {
    const bool steep = std::llabs(static_cast<long long>(to.Y) - from.Y) > std::llabs(static_cast<long long>(to.X) - from.X);
    // Walk along u (x, or y when steep) with v the other coordinate.
    long long u0 = steep ? from.Y : from.X;
    long long v0 = steep ? from.X : from.Y;
    long long u1 = steep ? to.Y : to.X;
    long long v1 = steep ? to.X : to.Y;
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const long long uLimit = steep ? image.height() - 1 : image.width() - 1;
    const long long vLimit = steep ? image.width() - 1 : image.height() - 1;
    const long long first = std::max(u0, 0LL);
    const long long last = std::min(u1, uLimit);
    if (first > last) return;
    const long long du = u1 - u0;
    const long long dv = v1 - v0;
    const long long twoDu = 2 * std::max(du, 1LL);
    // v(u) = v0 + floor(((u - u0) * 2 dv + du) / (2 du)), kept as a quotient and a remainder in [0, 2 du).
    const long long numerator = 2 * (first - u0) * dv + du;
    long long v = v0 + FloorDiv(numerator, twoDu);
    long long rest = numerator - FloorDiv(numerator, twoDu) * twoDu;
    const auto put = [&image, pixel, steep](long long u, long long vv) {
        const int x = static_cast<int>(steep ? vv : u);
        const int y = static_cast<int>(steep ? u : vv);
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = pixel;
    };
    for (long long u = first; u <= last; ++u) {
        if (v >= 0 && v <= vLimit) put(u, v);
        if (wide && v + 1 >= 0 && v + 1 <= vLimit) put(u, v + 1);
        rest += 2 * dv;
        if (rest >= twoDu) {
            rest -= twoDu;
            ++v;
        } else if (rest < 0) {
            rest += twoDu;
            --v;
        }
    }
}

}  // namespace

// A chart's traces are thousands of short segments, for which a painter's line set-up costs far more than
// the few pixels each covers: on a 32-bit image they are written straight into it. A two-pixel segment is
// the one-pixel segment and its neighbour across its main direction (as Canvas::Polyline draws it).
void ImageCanvas::Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) {
    if (points.size() < 2) return;
    if (DirectPixels(image_)) {
        const QRgb pixel = ToQColor(colour).rgba();
        for (std::size_t i = 1; i < points.size(); ++i) PlotSegment(image_, points[i - 1], points[i], pixel, width >= 2);
        return;
    }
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
