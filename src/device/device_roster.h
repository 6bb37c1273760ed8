#pragma once
// The controllers under watch on the monitor's bus: four slots, how many are connected, which one is
// selected. The monitor engine keeps them; the editors read them (and the parameter decoder stores what
// the selected device's parameter block says about it).
#include <algorithm>
#include <array>
#include <cstddef>

#include "device/device_slot.h"

namespace tx {

struct DeviceRoster {
    int ConnectedCount = 0;
    int SelectedSlot = 0;  // kNoSlot when none
    std::array<DeviceSlot, kSlotCount> Slots{};
    // The selected device's level keys (Pass1..Pass3) as last shown or chosen in their lists.
    std::array<int, 3> RememberedKeyStates{};
};

constexpr bool IsSlotIndex(int slot) { return slot >= 0 && slot < kSlotCount; }

inline bool IsConnectedSlot(const DeviceRoster& devices, int slot) {
    return IsSlotIndex(slot) && devices.Slots[static_cast<std::size_t>(slot)].Connected;
}

inline DeviceSlot& SlotAt(DeviceRoster& devices, int slot) { return devices.Slots[static_cast<std::size_t>(slot)]; }
inline const DeviceSlot& SlotAt(const DeviceRoster& devices, int slot) {
    return devices.Slots[static_cast<std::size_t>(slot)];
}

}  // namespace tx
