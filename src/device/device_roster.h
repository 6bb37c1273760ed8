#pragma once
// The controllers under watch on the monitor's bus: four slots, how many are connected, which one is
// selected. The monitor engine keeps them and is their only writer (the parameter block's decoder, which
// it calls, stores what the selected device's block says about it); the editors read them as const.
#include <algorithm>
#include <array>
#include <cstddef>

#include "device/device_slot.h"

namespace tx {

struct DeviceRoster {
    int ConnectedCount = 0;
    int SelectedSlot = 0;  // kNoSlot when none
    std::array<DeviceSlot, kSlotCount> Slots{};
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
