#pragma once
// RecdIme: the recorder's chart box. The chart is drawn into an image that this box shows; drawings ask for
// a repaint with update(), so several samples in one turn of the event loop repaint the box once. A paint
// the box did not ask for (shown, uncovered, resized) draws the whole chart anew through FullPaint.
#include <QImage>
#include <QWidget>

#include <functional>

#include "core/canvas.h"

namespace tx {

class RecorderChartBox : public QWidget {
    Q_OBJECT
public:
    explicit RecorderChartBox(QWidget* parent = nullptr);

    // The whole chart, for a paint the box did not ask for.
    void SetFullPaint(std::function<void(Canvas&)> paint) { fullPaint_ = std::move(paint); }
    // Image size in pixels (the chart's paint width and height); a new size is drawn in full next time.
    void SetImageSize(int width, int height);
    // Draws on the image now; the box shows it at its next repaint.
    void Draw(const std::function<void(Canvas&)>& draw);
    // The next repaint draws the whole chart anew.
    void Invalidate();

    const QImage& Image() const { return image_; }
    int FullPaints() const { return fullPaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::function<void(Canvas&)> fullPaint_;
    bool ownUpdatePending_ = false;
    int fullPaints_ = 0;
};

}  // namespace tx
