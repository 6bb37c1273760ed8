// A tool reaching up into the application.
#include "app/qt/main_window.h"
