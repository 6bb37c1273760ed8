#pragma once
// The serial devices that the system lists (USB adapters, ACM devices, on-board ports), for the inventory.
#include <vector>

#include "core/app_state.h"

namespace tx {

// One entry per device Qt lists: path = its system location, with description and manufacturer.
std::vector<PortInfo> ListSerialPorts();

}  // namespace tx
