// The command line reaching for the widgets' layout, and for Qt Gui, which a headless PC lacks.
#include "ui/scaled_layout.h"
#include "core/qt/image_canvas.h"
