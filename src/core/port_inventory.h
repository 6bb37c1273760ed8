#pragma once
// The inventory of serial ports: which COM numbers exist, and which device stands behind each of them.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"

namespace tx {

// Sets present[n] for each name "COMn" with n from 0 to 12 (one or two digits, case-sensitive); other names
// are skipped. A non-digit where a digit belongs ends the listing there, keeping the flags already set; the
// result is then false.
bool ParsePortNames(const std::vector<std::string>& names, std::array<bool, kPortCount>& present);

// One "--port COMn=PATH" option: the operator's own choice of device for a COM number.
struct PortOption {
    int Number = 0;
    std::string Path;
};

// Parses "COMn=PATH" (n from 0 to 12, PATH absolute, or tcp://HOST:PORT for a serial device server). On
// failure error holds one line saying why.
bool ParsePortOption(const std::string& text, int& number, std::string& path, std::string& error);

// The COM number each USB adapter had, by its serial number: kept per user, so that an adapter keeps its
// number when the system gives it another device path (a replug, another socket).
using PortBindings = std::map<std::string, int>;

struct PortMap {
    std::vector<std::string> Names;            // "COMn" of every mapped port, in COM order
    std::array<PortInfo, kPortCount> Ports{};  // device behind each COM number; empty path where none
    std::vector<PortInfo> Left;                // listed devices that found no free COM number up to COM12
    PortBindings Bindings;                     // the bindings given, with those of this inventory
};

// Gives COM numbers to devices: the options first (a later option for the same number wins); then the
// listed devices with a serial number bound to a free number take that number; then the other listed
// devices, sorted by path, each take the lowest free number from COM1 on, passing over numbers bound to
// adapters that are not plugged in while another number is free. A listed device that is the same file
// as an option's path (a /dev/serial/by-id link, say) is not mapped twice; its description goes to the
// option's entry. Every mapped device with a serial number is bound to its number in the result's
// Bindings (a number belongs to one serial number: an older binding to it goes).
PortMap MapSerialPorts(const std::vector<PortOption>& options, const std::vector<PortInfo>& listed,
                       const PortBindings& bindings = {});

// Fills PortPresent and Ports of the state from the map, through the same name rules as any port list.
// Returns the map, whose Left names the devices that could not be shown.
PortMap FillPortInventory(AppState& state, const std::vector<PortOption>& options,
                          const std::vector<PortInfo>& listed, const PortBindings& bindings = {});

// Windows: the names come from the registry's list of serial ports, in the order listed, through the same
// name rules; each present COMn is opened by its name, with description and maker taken from the listed
// device whose path ends in that name.
void FillPortInventoryFromNames(AppState& state, const std::vector<std::string>& names,
                                const std::vector<PortInfo>& listed);

}  // namespace tx
