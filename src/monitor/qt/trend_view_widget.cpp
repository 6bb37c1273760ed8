/*
 * Draws the PV trend into an offscreen image through an ImageCanvas, then copies that image into
 * the widget in paintEvent. Tick and Redraw draw first and then set ownUpdatePending_ before
 * calling update(), so the paint they cause does not draw the whole chart a second time. Any other
 * paint clears that flag after first drawing the whole chart, if the view is active. state_ must
 * be set before anything is drawn.
 */
#include "monitor/qt/trend_view_widget.h"

#include <QPainter>

#include <algorithm>

#include "monitor/qt/monitor_controls_widget.h"
#include "core/qt/image_canvas.h"

namespace tx {

namespace {

constexpr int kLabelFontPoints = 7;

}  // namespace

TrendViewWidget::TrendViewWidget(int windowWidth, QWidget* parent)
    : QWidget(parent),
      trend_(windowWidth),
      image_(std::max(1, trend_.Geometry().Width), std::max(1, trend_.Geometry().Height), QImage::Format_RGB32),
      labelFont_(ScaledFont(kLabelFontPoints, windowWidth)) {
    setObjectName(QStringLiteral("DrawIme"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::black);
}

void TrendViewWidget::Tick() {
    if (state_ == nullptr) return;
    ImageCanvas canvas(image_, labelFont_);
    // When the trend's Tick returns false, the caption is not drawn again and no repaint is asked
    // for.
    if (!trend_.Tick(*state_, canvas)) return;
    trend_.DrawCaption(*state_, canvas);
    ownUpdatePending_ = true;
    update();
}

void TrendViewWidget::Redraw() {
    if (state_ == nullptr) return;
    DrawWholeChart();
    ownUpdatePending_ = true;
    update();
}

void TrendViewWidget::DrawWholeChart() {
    ImageCanvas canvas(image_, labelFont_);
    trend_.FullRedraw(state_->SelectedSlot, canvas);
    trend_.DrawCaption(*state_, canvas);
    ++wholeChartDrawings_;
}

void TrendViewWidget::paintEvent(QPaintEvent* /*event*/) {
    // The flag is cleared on every paint, so only the first paint after Tick or Redraw skips the
    // whole-chart drawing.
    if (Active() && !ownUpdatePending_) DrawWholeChart();
    ownUpdatePending_ = false;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!Active()) return;
    // Equal sizes copy pixel for pixel; any other size stretches the image over rect() with
    // smoothing.
    if (size() == image_.size()) {
        painter.drawImage(0, 0, image_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
    }
}

}  // namespace tx
