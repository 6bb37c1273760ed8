/*
 * Places widgets and sizes fonts from design values using ScaleByWidth, against the 808-pixel
 * design width, and sets widget palettes. ScaledFont scales design points, then converts them to
 * pixels at 96 per inch, so the size does not depend on the screen's real DPI.
 */
#include "ui/scaled_layout.h"

#include <QPalette>

#include <algorithm>

#include "core/window_scale.h"

namespace tx {

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

void PlaceScaled(QWidget* widget, int x, int y, int width, int height, int windowWidth) {
    widget->setGeometry(ScaleByWidth(x, windowWidth), ScaleByWidth(y, windowWidth),
                        std::max(1, ScaleByWidth(width, windowWidth)), std::max(1, ScaleByWidth(height, windowWidth)));
}

QFont ScaledFont(int points, int windowWidth, bool bold, const QString& family) {
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    // Points are scaled first and truncated, then converted. For 9 points at W 1212: 9 * 1212 /
    // 808 = 13, and 13 * 96 / 72 = 17 pixels.
    const int scaledPoints = std::max(1, ScaleByWidth(points, windowWidth));
    font.setPixelSize(std::max(1, scaledPoints * kPixelsPerInch / kPointsPerInch));
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, Rgb background, Rgb text) {
    QPalette palette = widget->palette();
    // The background goes on the Window, Base and Button roles so that plain widgets, entry fields
    // and buttons all take it. Auto fill makes a plain widget actually paint it.
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::Base, ToQColor(background));
    palette.setColor(QPalette::Button, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    palette.setColor(QPalette::Text, ToQColor(text));
    palette.setColor(QPalette::ButtonText, ToQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Only the text roles change; the background and auto fill are left as they are.
void SetTextColour(QWidget* widget, Rgb text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(text));
    palette.setColor(QPalette::Text, ToQColor(text));
    widget->setPalette(palette);
}

}  // namespace tx
