#pragma once
// Display states of one slot computed from its decoded values. Pure functions; the decoders hand the
// results to the view.
#include "device/device_slot.h"
#include "monitor/monitor_display.h"

namespace tx {

// Model A reports its lamp byte in another bit order: new bit 1 = old bit 4, new bit 4 = old bit 5,
// new bit 3 = old bit 2, new bit 2 = old bit 3; bits 0, 5, 6 and 7 stay; old bit 1 is dropped.
int NormaliseModelALamps(int lampByte);

// PV and SV texts and sizes. PvStatus must already hold the input status. The parameter panel switch
// (RestoreSvEdit) depends on the panel and is left to the caller.
PvSvDisplay BuildPvSvDisplay(const DeviceSlot& slot, bool selected);

// Which outputs and alarm lamps a slot has, their colours and levels.
OutputsDisplay BuildOutputsDisplay(const DeviceSlot& slot, bool selected);

// Lamps from the slot's LedStatus (normalised here for model A).
LampsDisplay BuildLampsDisplay(const DeviceSlot& slot, bool selected);

// Item of the "Security Level" group for the device's level bits: All Lock 3, PV/SV 2, Read All 1, else 0.
int SecurityLevelItem(int levelBits);

}  // namespace tx
