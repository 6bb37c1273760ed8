/*
 * Turns port name lists and --port options into COM-number flags and device entries for the
 * application state. MapSerialPorts does the mapping in order: options claim their numbers first,
 * then listed devices are deduplicated and matched against option paths, placed at their bound
 * numbers, and finally given the lowest free numbers. Its Names go back through ParsePortNames, so
 * both fill functions set PortPresent by the same rules. FillPortInventoryFromNames does no
 * mapping and takes the COM names as given.
 */
#include "core/port_inventory.h"

#include <algorithm>
#include <filesystem>

#include "core/printable_text.h"
#include "core/tcp_address.h"

namespace tx {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameDevice(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error;  // a path that does not exist is simply not the same device
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

bool ParsePortNames(const std::vector<std::string>& names, std::array<bool, kPortCount>& present) {
    for (const std::string& name : names) {
        if (name.compare(0, 3, "COM") != 0) continue;
        int number = 0;
        if (name.size() == 4) {
            // Returning here leaves the flags of earlier names set: {"COM1", "COMx"} sets
            // present[1] and returns false.
            if (!IsDigit(name[3])) return false;
            number = name[3] - '0';
        } else if (name.size() == 5) {
            if (!IsDigit(name[3]) || !IsDigit(name[4])) return false;
            number = (name[3] - '0') * 10 + (name[4] - '0');
            // Two digits allow a leading zero, so "COM05" marks 5. "COM13" and higher are skipped
            // without failing.
            if (number >= kPortCount) continue;
        } else {
            continue;
        }
        present[static_cast<std::size_t>(number)] = true;
    }
    return true;
}

bool ParsePortOption(const std::string& text, int& number, std::string& path, std::string& error) {
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    // The size test runs first so that begin() + 3 is never past the end. It also leaves stoi
    // below with one or two plain digits, which cannot throw.
    const bool digitsOk = name.size() >= 4 && name.size() <= 5 &&
                          std::all_of(name.begin() + 3, name.end(), IsDigit);
    if (equals == std::string::npos || name.compare(0, 3, "COM") != 0 || !digitsOk) {
        error = "\"" + PrintableText(text) + "\" is not of the form COMn=PATH, for example COM1=/dev/ttyUSB0";
        return false;
    }
    const int value = std::stoi(name.substr(3));
    if (value >= kPortCount) {
        error = "\"" + PrintableText(text) + "\": the COM number must be from 0 to 12";
        return false;
    }
    // Everything after the first '=' is the device, so "COM3=/dev/a=b" gives "/dev/a=b".
    const std::string device = text.substr(equals + 1);
    if (IsTcpAddress(device)) {
        TcpAddress address;
        std::string why;
        if (!ParseTcpAddress(device, address, why)) {
            error = "\"" + PrintableText(text) + "\": " + why;
            return false;
        }
    } else if (device.empty() || device.front() != '/') {
        error = "\"" + PrintableText(text) +
                "\": the device must be given by its absolute path, for example /dev/ttyUSB0";
        return false;
    }
    // The outputs are written only on success, so on any error the caller's values stay as they
    // were.
    number = value;
    path = device;
    return true;
}

namespace {

bool ValidBinding(int number) { return number >= 1 && number < kPortCount; }

void Bind(PortBindings& bindings, const std::string& serial, int number) {
    if (serial.empty()) return;
    // Drops any other serial number holding this number, so each number maps to one adapter. The
    // adapter's own older entry is simply overwritten.
    std::erase_if(bindings, [&](const auto& entry) { return entry.second == number && entry.first != serial; });
    bindings[serial] = number;
}

}  // namespace

PortMap MapSerialPorts(const std::vector<PortOption>& options, const std::vector<PortInfo>& listed,
                       const PortBindings& bindings) {
    PortMap map;
    map.Bindings = bindings;
    std::array<bool, kPortCount> taken{};
    for (const PortOption& option : options) {
        // Out-of-range or empty options are dropped silently. For a repeated number, the later
        // option overwrites the earlier entry.
        if (option.Number < 0 || option.Number >= kPortCount || option.Path.empty()) continue;
        const auto n = static_cast<std::size_t>(option.Number);
        map.Ports[n] = PortInfo{option.Path, IsTcpAddress(option.Path) ? "serial device server" : "", {}, {}};
        taken[n] = true;
    }

    std::vector<PortInfo> devices;
    for (const PortInfo& device : listed) {
        if (!device.DevicePath.empty()) devices.push_back(device);
    }
    // Sorting by path gives the free-number pass below its path order and lets unique drop
    // repeated paths, keeping the first of each.
    std::ranges::sort(devices, {}, &PortInfo::DevicePath);
    const auto duplicate = std::ranges::unique(devices, {}, &PortInfo::DevicePath);
    devices.erase(duplicate.begin(), duplicate.end());

    // Devices that an option already maps only lend it their description.
    std::vector<PortInfo> unmapped;
    for (const PortInfo& device : devices) {
        bool chosen = false;
        for (std::size_t n = 0; n < map.Ports.size(); ++n) {
            // There is no break here. If several options name the same file, each gets the
            // description and serial number, and that serial number is later bound to the option's
            // number when it is 1 or higher.
            if (taken[n] && SameDevice(map.Ports[n].DevicePath, device.DevicePath)) {
                map.Ports[n].Description = device.Description;
                map.Ports[n].Manufacturer = device.Manufacturer;
                map.Ports[n].SerialNumber = device.SerialNumber;
                chosen = true;
            }
        }
        if (!chosen) unmapped.push_back(device);
    }

    // Bound adapters first, at their own numbers.
    std::vector<bool> placed(unmapped.size(), false);
    std::array<bool, kPortCount> reserved{};
    for (const auto& [serial, number] : bindings) {
        // Reservations cover every valid binding, including those of adapters that are present.
        // Those numbers end up taken anyway.
        if (ValidBinding(number)) reserved[static_cast<std::size_t>(number)] = true;
    }
    for (std::size_t i = 0; i < unmapped.size(); ++i) {
        const auto bound = bindings.find(unmapped[i].SerialNumber);
        if (unmapped[i].SerialNumber.empty() || bound == bindings.end() || !ValidBinding(bound->second)) continue;
        const auto n = static_cast<std::size_t>(bound->second);
        // An option holding the bound number wins. The adapter then falls to the free-number pass
        // below.
        if (taken[n]) continue;
        map.Ports[n] = unmapped[i];
        taken[n] = true;
        placed[i] = true;
    }

    // The rest in path order; numbers kept for absent adapters only when nothing else is free.
    for (std::size_t i = 0; i < unmapped.size(); ++i) {
        if (placed[i]) continue;
        std::size_t chosen = taken.size();
        // The first pass skips reserved numbers and the second takes them, and the second adds
        // nothing once a number is chosen. With taken {1} and reserved {2}, COM3 is chosen; with 3
        // to 12 also taken, COM2 is.
        for (const bool passReserved : {true, false}) {
            // The search starts at 1, so COM0 is reached only through an option.
            for (std::size_t n = 1; n < taken.size() && chosen == taken.size(); ++n) {
                if (!taken[n] && !(passReserved && reserved[n])) chosen = n;
            }
        }
        if (chosen == taken.size()) {
            map.Left.push_back(unmapped[i]);
            continue;
        }
        map.Ports[chosen] = unmapped[i];
        taken[chosen] = true;
    }

    // This runs after all placement, so the erase inside Bind sees the final numbers. COM0 is
    // never bound.
    for (std::size_t n = 1; n < map.Ports.size(); ++n) {
        if (taken[n]) Bind(map.Bindings, map.Ports[n].SerialNumber, static_cast<int>(n));
    }

    for (std::size_t n = 0; n < taken.size(); ++n) {
        if (taken[n]) map.Names.push_back("COM" + std::to_string(n));
    }
    return map;
}

PortMap FillPortInventory(AppState& state, const std::vector<PortOption>& options,
                          const std::vector<PortInfo>& listed, const PortBindings& bindings) {
    PortMap map = MapSerialPorts(options, listed, bindings);
    // PortPresent is reset first because ParsePortNames only sets flags. Names holds only
    // well-formed "COMn", so its result is not checked.
    state.PortPresent = {};
    ParsePortNames(map.Names, state.PortPresent);
    state.Ports = map.Ports;
    return map;
}

void FillPortInventoryFromNames(AppState& state, const std::vector<std::string>& names,
                                const std::vector<PortInfo>& listed) {
    state.PortPresent = {};
    state.Ports = {};
    ParsePortNames(names, state.PortPresent);
    for (std::size_t n = 0; n < state.PortPresent.size(); ++n) {
        if (!state.PortPresent[n]) continue;
        const std::string name = "COM" + std::to_string(n);
        // The name itself is the path to open.
        state.Ports[n].DevicePath = name;
        for (const PortInfo& device : listed) {
            const std::string& path = device.DevicePath;
            // Matches a path equal to the name, or one ending in a backslash and the name, so
            // "\\.\COM3" fits COM3 but "COM13" does not. A later matching device overwrites the
            // text of an earlier one.
            const bool endsInName = path.size() >= name.size() &&
                                    path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                                    (path.size() == name.size() || path[path.size() - name.size() - 1] == '\\');
            if (!endsInName) continue;
            state.Ports[n].Description = device.Description;
            state.Ports[n].Manufacturer = device.Manufacturer;
        }
    }
}

}  // namespace tx
