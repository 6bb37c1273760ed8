#pragma once
// The program's own pictures, drawn at run time: the 32 x 32 tool bar images, the small logo that decorates
// the main window, and the title picture of the protocol dialog.
#include <QPixmap>

#include <array>

namespace tx {

inline constexpr int kToolBarImageSize = 32;
inline constexpr int kLogoWidth = 117;
inline constexpr int kLogoHeight = 17;

// Index 0 protocol (a serial plug), 1 device setting (a controller face), 2 monitor (a screen with a trend),
// 3 recorder (a chart with two pens), 4 file (a disk), 5 exit (a door).
// Drawn at `size` pixels square (32 in the design), so that a scaled tool bar stays sharp.
std::array<QPixmap, 6> ToolBarImages(int size = kToolBarImageSize);

QPixmap LogoPicture();

QPixmap ProtocolTitlePicture(int width, int height);

}  // namespace tx
