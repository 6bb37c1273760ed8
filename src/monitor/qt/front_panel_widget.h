#pragma once
// TXA1: a picture of the controller's front with the PV and SV displays and the six lamps in their places.
// It shows the selected slot; the picture is drawn by the program itself.
#include <QWidget>

#include <string>

#include "monitor/monitor_display.h"

class QLabel;

namespace tx {

class ShapeWidget;

inline constexpr int kFrontPanelWidth = 194;  // design pixels
inline constexpr int kFrontPanelHeight = 185;

class FrontPanelWidget : public QWidget {
    Q_OBJECT
public:
    FrontPanelWidget(int windowWidth, QWidget* parent = nullptr);

    // Displays empty, lamps gray.
    void Clear();
    // centred: a status text; a value is right-aligned. fontFactor: size k of the k * W / 808 rule.
    void ShowPv(const std::string& text, bool centred, int fontFactor);
    void ShowSv(const std::string& text);
    void SetSvFontFactor(int fontFactor);
    // The window was laid out again for a width W: the displays' fonts follow.
    void SetLayoutWidth(int windowWidth);
    void ShowLamps(const LampsDisplay& display);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeWidget* MakeLamp(const char* name, int x, int y, int size);

    int width_;
    int pvFontFactor_;
    int svFontFactor_;
    QLabel* pvDisp_ = nullptr;
    QLabel* svDisp_ = nullptr;
    ShapeWidget* atLed_ = nullptr;
    ShapeWidget* o1Led_ = nullptr;
    ShapeWidget* o2Led_ = nullptr;
    ShapeWidget* alm1Led_ = nullptr;
    ShapeWidget* degC_ = nullptr;
    ShapeWidget* degF_ = nullptr;
};

}  // namespace tx
