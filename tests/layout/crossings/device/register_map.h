// A lower layer reaching up into a tool.
#pragma once
#include "parameters/panel_state.h"
