#pragma once
// The serial devices that the system lists (USB adapters, ACM devices, on-board ports), for the inventory.
#include <string>
#include <vector>

#include "core/app_state.h"

namespace tx {

// One entry per device Qt lists: path = its system location, with description, manufacturer and (USB)
// serial number.
std::vector<PortInfo> ListSerialPorts();

// Windows: the string data of the values under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM (e.g. "COM3"),
// in the order the registry lists them; empty when the key is missing. Elsewhere always empty.
std::vector<std::string> RegistrySerialPortNames();

}  // namespace tx
