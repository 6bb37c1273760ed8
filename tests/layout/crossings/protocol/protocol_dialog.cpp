// A tool reaching up into the application.
#include "app/main_window.h"
