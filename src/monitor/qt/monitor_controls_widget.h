#pragma once
// The small controls the monitor window is built from: shapes (lamps, the selection frame, the run lamp's
// background), bar gauges and coloured panels that report a click. Everything is placed in design pixels of
// an 808-pixel-wide window and scaled by W / 808 (ui/scaled_layout.h).
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "monitor/monitor_display.h"
#include "core/display_colours.h"
#include "ui/scaled_layout.h"

namespace tx {

// A circle, rounded rectangle or rounded square with a brush and an optional pen.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Circle, RoundRect, RoundSquare };
    ShapeWidget(Kind kind, Rgb brush, QWidget* parent = nullptr);

    void SetBrush(Rgb brush);
    Rgb Brush() const { return brush_; }
    void SetPen(Rgb pen, int width);  // width 0: no outline
    Rgb Pen() const { return pen_; }
    void SetFilled(bool filled);      // an unfilled shape shows only its outline

signals:
    void Pressed();  // left mouse button down on the shape

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Kind kind_;
    Rgb brush_;
    Rgb pen_ = colour::kBlack;
    int penWidth_ = 0;
    bool filled_ = true;
};

// A gauge from 0 to 1000 drawn as a bar, without text.
class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    explicit GaugeWidget(QWidget* parent = nullptr);

    void SetLevel(int level);  // clamped to 0..1000
    int Level() const { return level_; }
    void SetColour(Rgb colour);
    Rgb Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int level_ = 0;
    Rgb colour_ = colour::kNavy;
};

// A coloured panel with a caption that reports presses of the left mouse button.
class ClickPanel : public QLabel {
    Q_OBJECT
public:
    explicit ClickPanel(const QString& caption, QWidget* parent = nullptr);

signals:
    void Pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// An output's label and gauge: shown or hidden together; a shown output takes its colours and level.
void ShowOutputGauge(QLabel* label, GaugeWidget* gauge, const OutputGaugeDisplay& display);

}  // namespace tx
