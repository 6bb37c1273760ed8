#pragma once
// Finds what a window shows cut: every visible label, button, check box, radio button, group title, list
// (each of its items, as the closed list shows it once chosen), entry box, table cell and header, and the
// window's title in its title bar, whose text, measured in its own font, is wider than the room the
// control gives it; and a window that does not lie wholly on the screen's free area.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tx::test {

// One line per cut text: "<window>/<control>: \"text\" needs N px, has M".
QStringList CutTexts(const QWidget& window);
// Empty when `window` (with its frame, when a window manager gave it one) lies within `available`.
QString OffScreen(const QWidget& window, const QRect& available);

}  // namespace tx::test
