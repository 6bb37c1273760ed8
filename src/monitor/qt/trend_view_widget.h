#pragma once
// DrawIme: the black paint box of the PV RECORD view. It keeps the chart in an image that the trend draws
// on, and shows that image. Drawing asks for a repaint with update(), so however many drawings happen in
// one turn of the event loop, the box is repainted once. A paint that this widget did not ask for (the box
// shown or uncovered) draws the whole chart anew while the trend view is active. The chart keeps the
// geometry it was made for (its rings run over that plot width); a box of another size shows it to scale.
#include <QImage>
#include <QWidget>

#include "monitor/monitor_state.h"
#include "monitor/pv_trend.h"

namespace tx {

class TrendViewWidget : public QWidget {
    Q_OBJECT
public:
    TrendViewWidget(int windowWidth, QWidget* parent = nullptr);

    // The monitor's state: connected slots and their PV, the selected slot, the view flag.
    void SetState(const MonitorState* state) { state_ = state; }

    PvTrend& Trend() { return trend_; }
    const QImage& Image() const { return image_; }

    // One second of the trend timer: samples, and draws while the view is active.
    void Tick();
    // The whole chart of the selected slot, now.
    void Redraw();
    // Whole-chart drawings asked for by the window or by a paint (not those a new sample calls for).
    int WholeChartDrawings() const { return wholeChartDrawings_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Active() const { return state_ != nullptr && state_->TrendViewActive; }
    void DrawWholeChart();

    PvTrend trend_;
    QImage image_;
    QFont labelFont_;
    const MonitorState* state_ = nullptr;
    bool ownUpdatePending_ = false;
    int wholeChartDrawings_ = 0;
};

}  // namespace tx
