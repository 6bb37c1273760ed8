#pragma once
#include "core/allowed_core.h"
