/*
 * Implements the monitor's small building-block controls. ShapeWidget and GaugeWidget keep their
 * appearance in fields and repaint through update() when a setter runs; SetBrush, SetLevel and
 * SetColour return early when the value has not changed. ShapeWidget and ClickPanel turn a
 * left-button press into Pressed and then pass the event to their base class. ShowOutputGauge
 * drives a label and gauge pair from a single OutputGaugeDisplay.
 */
#include "monitor/qt/monitor_controls_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tx {

void ShowOutputGauge(QLabel* label, GaugeWidget* gauge, const OutputGaugeDisplay& display) {
    label->setVisible(display.Shown);
    gauge->setVisible(display.Shown);
    // A hidden output keeps its last colours and level; these are updated only while the output is
    // shown.
    if (!display.Shown) return;
    SetTextColour(label, display.LabelColour);
    gauge->SetColour(display.GaugeColour);
    gauge->SetLevel(display.Level);
}

// --- ShapeWidget ---------------------------------------------------------------------------------------

ShapeWidget::ShapeWidget(Kind kind, Rgb brush, QWidget* parent) : QWidget(parent), kind_(kind), brush_(brush) {
    // The background is translucent so the corners outside the shape show the parent widget.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeWidget::SetBrush(Rgb brush) {
    if (brush == brush_) return;
    brush_ = brush;
    update();
}

void ShapeWidget::SetPen(Rgb pen, int width) {
    pen_ = pen;
    // A negative width is clamped to 0, which paintEvent treats as no outline.
    penWidth_ = std::max(0, width);
    update();
}

void ShapeWidget::SetFilled(bool filled) {
    filled_ = filled;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (penWidth_ > 0) {
        painter.setPen(QPen(ToQColor(pen_), penWidth_));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(filled_ ? QBrush(ToQColor(brush_)) : QBrush(Qt::NoBrush));
    // Keep the outline inside the widget.
    const qreal inset = penWidth_ / 2.0;
    QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    switch (kind_) {
        case Kind::Circle: {
            const qreal side = std::min(area.width(), area.height());
            // The circle uses the shorter side, centred in the area, so a 20x10 area gives a
            // circle of diameter 10 in the middle.
            area = QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
            painter.drawEllipse(area);
            break;
        }
        case Kind::RoundRect:
            painter.drawRoundedRect(area, area.height() / 4, area.height() / 4);
            break;
        case Kind::RoundSquare: {
            const qreal side = std::min(area.width(), area.height());
            // A rounded square takes the shorter side from the top-left corner, not centred as the
            // circle is, with corners rounded to a fifth of that side.
            painter.drawRoundedRect(QRectF(area.topLeft(), QSizeF(side, side)), side / 5, side / 5);
            break;
        }
    }
}

void ShapeWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Pressed();
    QWidget::mousePressEvent(event);
}

// --- GaugeWidget ---------------------------------------------------------------------------------------

GaugeWidget::GaugeWidget(QWidget* parent) : QWidget(parent) {}

void GaugeWidget::SetLevel(int level) {
    // The level is clamped first, so an out-of-range request that lands on the current level
    // causes no repaint.
    level = std::clamp(level, 0, kGaugeMax);
    if (level == level_) return;
    level_ = level;
    update();
}

void GaugeWidget::SetColour(Rgb colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void GaugeWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The frame is one pixel smaller because a 1-pixel drawRect covers one pixel past the right
    // and bottom edges.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), ToQColor(colour::kWhite));
    // The fill scales the inner width (inside the 1-pixel border) by level_ / kGaugeMax in 64-bit
    // arithmetic. A 102-pixel gauge at half of kGaugeMax fills 50 pixels.
    const int filled = static_cast<int>(static_cast<long long>(width() - 2) * level_ / kGaugeMax);
    if (filled > 0) painter.fillRect(QRect(1, 1, filled, height() - 2), ToQColor(colour_));
    painter.setPen(ToQColor(colour::kGray));
    painter.drawRect(frame);
}

// --- ClickPanel ----------------------------------------------------------------------------------------

ClickPanel::ClickPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void ClickPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Pressed();
    // The event is still passed to QLabel after the signal, so the base class behaviour is kept.
    QLabel::mousePressEvent(event);
}

}  // namespace tx
