// An engine reaching for the widgets.
#include "ui/scaled_layout.h"
