// An engine reaching for a Qt port.
#include "link/qt/qt_com_port.h"
