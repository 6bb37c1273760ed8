/*
 * Keeps the chart in an RGB32 image and shows that image on every paint. Draw paints into the
 * image and marks the coming repaint as the box's own. Any other repaint first redraws the whole
 * chart into the image through the full-paint callback and counts it in fullPaints_.
 */
#include "recorder/qt/recorder_chart_box_widget.h"

#include <QPainter>

#include <algorithm>

#include "core/qt/image_canvas.h"

namespace tx {

RecorderChartBox::RecorderChartBox(QWidget* parent) : QWidget(parent), image_(1, 1, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("RecdIme"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::white);
}

void RecorderChartBox::SetImageSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // The same size keeps the image and its drawing. A new size gives a blank white image that the
    // next repaint fills in full.
    if (image_.width() == width && image_.height() == height) return;
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    Invalidate();
}

void RecorderChartBox::Draw(const std::function<void(Canvas&)>& draw) {
    {
        ImageCanvas canvas(image_, font());
        draw(canvas);
    }
    // The braces end the canvas before this point. The flag makes paintEvent skip the full redraw
    // for the repaint asked for here.
    ownUpdatePending_ = true;
    update();
}

void RecorderChartBox::Invalidate() {
    ownUpdatePending_ = false;
    update();
}

void RecorderChartBox::paintEvent(QPaintEvent* /*event*/) {
    if (!ownUpdatePending_ && fullPaint_) {
        ImageCanvas canvas(image_, font());
        fullPaint_(canvas);
        ++fullPaints_;
    }
    ownUpdatePending_ = false;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, image_);
}

}  // namespace tx
