/*
 * Shows the selected controller as a drawn front panel with live displays and lamps laid over it.
 * The constructor places bold, right-aligned Arial labels for PV and SV and six gray circle lamps.
 * Both the children and the picture use the 194 x 185 design size: the children through
 * PlaceScaled, and the picture by scaling the painter in paintEvent. Each display remembers its
 * font factor, so SetLayoutWidth can rebuild both fonts for a new width. ShowPv sets the PV factor
 * on every call, while the SV factor changes only through SetSvFontFactor. Clear blanks both
 * displays and grays the lamps; ShowLamps copies each lamp's colour from a LampsDisplay.
 */
#include "monitor/qt/front_panel_widget.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "monitor/qt/monitor_controls_widget.h"

namespace tx {

namespace {

// Both displays start with factor 32 and keep it until ShowPv or SetSvFontFactor changes it.
constexpr int kDisplayFontPoints = 32;
constexpr int kLampSize = 12;
constexpr int kUnitLampSize = 8;
const QString kDisplayFamily = QStringLiteral("Arial");

QLabel* MakeDisplay(QWidget* parent, const char* name, Rgb text, int windowWidth) {
    auto* display = new QLabel(parent);
    display->setObjectName(QString::fromLatin1(name));
    SetColours(display, colour::kBlack, text);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFont(ScaledFont(kDisplayFontPoints, windowWidth, true, kDisplayFamily));
    return display;
}

// The controller's front in design pixels (194 x 185): a bezel, a dark face, the two display windows with
// their captions, the lamp captions, and four keys.
void DrawControllerFront(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // The bezel gradient runs down the full design height, from lighter at the top to darker at
    // the bottom.
    QLinearGradient bezel(0, 0, 0, kFrontPanelHeight);
    bezel.setColorAt(0, QColor(92, 96, 104));
    bezel.setColorAt(1, QColor(38, 40, 46));
    p.setPen(QPen(QColor(20, 20, 24), 1.5));
    p.setBrush(bezel);
    // Starting one pixel in keeps the outer half of the 1.5-pixel pen inside the widget.
    p.drawRoundedRect(QRectF(1, 1, kFrontPanelWidth - 2, kFrontPanelHeight - 2), 8, 8);
    p.setPen(QPen(QColor(120, 124, 132), 1));
    p.setBrush(QColor(28, 29, 33));
    p.drawRoundedRect(QRectF(8, 16, kFrontPanelWidth - 16, 128), 4, 4);

    // Display windows, a little larger than the displays laid over them.
    p.setPen(QPen(QColor(70, 72, 80), 1));
    p.setBrush(Qt::black);
    // These black windows lie behind PVDisp (28,24 136x45) and SVDisp (28,67 136x42). They are a
    // few pixels larger on each side, so the labels appear framed.
    p.drawRect(QRectF(25, 21, 142, 50));
    p.drawRect(QRectF(25, 65, 142, 47));

    QFont small;
    small.setPixelSize(7);
    small.setBold(true);
    p.setFont(small);
    p.setPen(QColor(230, 230, 235));
    p.drawText(QRectF(8, 3, 178, 12), Qt::AlignCenter, QStringLiteral("TX4300"));
    p.drawText(QRectF(10, 38, 14, 10), Qt::AlignCenter, QStringLiteral("PV"));
    p.drawText(QRectF(10, 82, 14, 10), Qt::AlignCenter, QStringLiteral("SV"));
    // The °C and °F captions sit just right of the DegC and DegF lamps at x 167, level with those
    // lamps (y 33 and 49).
    p.drawText(QRectF(174, 31, 18, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u00B0C"));
    p.drawText(QRectF(174, 47, 18, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u00B0F"));
    const struct {
        int X;
        const char* Caption;
    } lampCaptions[] = {{30, "AT"}, {63, "OUT1"}, {96, "OUT2"}, {132, "ALM"}};
    for (const auto& lamp : lampCaptions) {
        // Each caption box is the lamp's width plus 8 pixels on each side, centred on the lamp.
        // For OUT1 at x 63 it spans 55 to 83, centred on 69, which is the middle of the 12-pixel
        // lamp at 63 to 75.
        p.drawText(QRectF(lamp.X - 8, 131, kLampSize + 16, 10), Qt::AlignCenter, QString::fromLatin1(lamp.Caption));
    }

    // Keys: SET, shift, down, up.
    const char* const keys[] = {"SET", "\u25C4", "\u25BC", "\u25B2"};
    for (int i = 0; i < 4; ++i) {
        // Keys are 32 pixels wide at a 42-pixel pitch, at x 18, 60, 102 and 144. The last key ends
        // at 176, inside the face that ends at 186.
        const QRectF key(18 + i * 42, 152, 32, 22);
        QLinearGradient face(key.topLeft(), key.bottomLeft());
        face.setColorAt(0, QColor(200, 202, 208));
        face.setColorAt(1, QColor(140, 142, 150));
        p.setPen(QPen(QColor(20, 20, 24), 1));
        p.setBrush(face);
        p.drawRoundedRect(key, 4, 4);
        p.setPen(QColor(30, 30, 36));
        // fromUtf8 is needed because three of the key captions are triangle characters outside
        // Latin-1.
        p.drawText(key, Qt::AlignCenter, QString::fromUtf8(keys[i]));
    }
}

}  // namespace

FrontPanelWidget::FrontPanelWidget(int windowWidth, QWidget* parent)
    : QWidget(parent), width_(windowWidth), pvFontFactor_(kDisplayFontPoints), svFontFactor_(kDisplayFontPoints) {
    setObjectName(QStringLiteral("TXA1"));
    pvDisp_ = MakeDisplay(this, "PVDisp", colour::kRed, width_);
    PlaceScaled(pvDisp_, 28, 24, 136, 45, width_);
    svDisp_ = MakeDisplay(this, "SVDisp", colour::kLime, width_);
    PlaceScaled(svDisp_, 28, 67, 136, 42, width_);
    atLed_ = MakeLamp("ATLED", 30, 118, kLampSize);
    o1Led_ = MakeLamp("O1LED", 63, 118, kLampSize);
    o2Led_ = MakeLamp("O2LED", 96, 118, kLampSize);
    alm1Led_ = MakeLamp("ALM1LED", 132, 118, kLampSize);
    degC_ = MakeLamp("DegC", 167, 33, kUnitLampSize);
    degF_ = MakeLamp("DegF", 167, 49, kUnitLampSize);
}

ShapeWidget* FrontPanelWidget::MakeLamp(const char* name, int x, int y, int size) {
    auto* lamp = new ShapeWidget(ShapeWidget::Kind::Circle, colour::kGray, this);
    lamp->setObjectName(QString::fromLatin1(name));
    PlaceScaled(lamp, x, y, size, size, width_);
    return lamp;
}

void FrontPanelWidget::Clear() {
    pvDisp_->clear();
    svDisp_->clear();
    // Clear grays all six lamps created in the constructor, the unit lamps included.
    for (ShapeWidget* lamp : {o1Led_, o2Led_, atLed_, degC_, degF_, alm1Led_}) lamp->SetBrush(colour::kGray);
}

void FrontPanelWidget::ShowPv(const std::string& text, bool centred, int fontFactor) {
    // A centred PV is a status text; a right-aligned PV is a number, as on the device's display.
    pvDisp_->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    // The factor is stored so that a later SetLayoutWidth rebuilds the PV font at this size and
    // not at the default.
    pvFontFactor_ = fontFactor;
    pvDisp_->setFont(ScaledFont(fontFactor, width_, true, kDisplayFamily));
    pvDisp_->setText(QString::fromStdString(text));
}

// Only the text changes here; the SV font size comes from SetSvFontFactor.
void FrontPanelWidget::ShowSv(const std::string& text) { svDisp_->setText(QString::fromStdString(text)); }

void FrontPanelWidget::SetSvFontFactor(int fontFactor) {
    svFontFactor_ = fontFactor;
    svDisp_->setFont(ScaledFont(fontFactor, width_, true, kDisplayFamily));
}

void FrontPanelWidget::SetLayoutWidth(int windowWidth) {
    width_ = windowWidth;
    // Both fonts are rebuilt from their stored factors with the new width, so a status-size PV
    // keeps its size through a relayout.
    pvDisp_->setFont(ScaledFont(pvFontFactor_, width_, true, kDisplayFamily));
    svDisp_->setFont(ScaledFont(svFontFactor_, width_, true, kDisplayFamily));
}

void FrontPanelWidget::ShowLamps(const LampsDisplay& display) {
    alm1Led_->SetBrush(display.FrontAlarm);
    o1Led_->SetBrush(display.Output1);
    o2Led_->SetBrush(display.Output2);
    atLed_->SetBrush(display.AutoTune);
    degC_->SetBrush(display.DegC);
    degF_->SetBrush(display.DegF);
}

void FrontPanelWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The painter is scaled separately in x and y, so DrawControllerFront can always draw in 194 x
    // 185 units. For example, a widget 388 pixels wide gets a horizontal factor of 2.
    painter.scale(static_cast<qreal>(width()) / kFrontPanelWidth, static_cast<qreal>(height()) / kFrontPanelHeight);
    DrawControllerFront(painter);
}

}  // namespace tx
