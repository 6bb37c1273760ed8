// What a tool's widgets may include besides: the Qt layer of the windows, the image canvas and the seam
// through which the parameter panel sits in the monitor window.
#include <QWidget>

#include "core/qt/image_canvas.h"
#include "monitor/qt/monitor_parameter_panel.h"
#include "parameters/allowed_editor.h"
#include "ui/scaled_layout.h"
