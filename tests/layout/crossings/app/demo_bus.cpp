// The application's plain part reaching for a window and for Qt.
#include <QString>

#include "app/qt/main_window.h"
#include "sim/allowed_bus.h"
