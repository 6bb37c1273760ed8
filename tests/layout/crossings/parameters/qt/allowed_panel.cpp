// What a tool's widgets may include besides: the Qt layer of the windows and the image canvas.
#include <QWidget>

#include "core/qt/image_canvas.h"
#include "parameters/allowed_editor.h"
#include "ui/scaled_layout.h"
