#pragma once
// The plain colours of core/display_colours.h as Qt takes them (Qt Gui only, no widgets).
#include <QColor>

#include "core/display_colours.h"

namespace tx {

inline QColor ToQColor(Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }
inline Rgb ToRgb(const QColor& colour) { return static_cast<Rgb>(colour.rgb() & 0xFFFFFFu); }

}  // namespace tx
