#pragma once
// Widgets placed in design pixels of an 808-pixel-wide window and scaled by W / 808, fonts scaled the same
// way, and the colours of plain widgets.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "core/display_colours.h"
#include "core/qt/qt_colour.h"

namespace tx {

// Geometry of a control given in design pixels, for a window W pixels wide.
void PlaceScaled(QWidget* widget, int x, int y, int width, int height, int windowWidth);
// A font of k design points for a window W pixels wide: k * W / 808 points, taken at 96 dots per inch so
// that text keeps its size relative to the pixel layout on any screen.
QFont ScaledFont(int points, int windowWidth, bool bold = false, const QString& family = {});
// Background (and text colour) of a plain widget or label.
void SetColours(QWidget* widget, Rgb background, Rgb text);
void SetTextColour(QWidget* widget, Rgb text);

}  // namespace tx
