// The command line reaching for the widgets' layout.
#include "ui/scaled_layout.h"
