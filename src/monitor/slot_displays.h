#pragma once
// Display states of one slot computed from its decoded values. Pure functions; the decoders hand the
// results to the view.
#include "device/device_slot.h"
#include "device/security_level.h"
#include "monitor/monitor_display.h"
#include "monitor/reading_decoder.h"

namespace tx {

// PV and SV texts and sizes. The parameter panel switch
// (RestoreSvEdit) depends on the panel and is left to the caller.
PvSvDisplay BuildPvSvDisplay(const ControllerReading& slot, bool selected);

// Which outputs and alarm lamps a slot has, their colours and levels.
OutputsDisplay BuildOutputsDisplay(const ControllerReading& slot, bool selected);

// Lamps from the slot's LedStatus (normalised here for model A).
LampsDisplay BuildLampsDisplay(const ControllerReading& slot, bool selected);

}  // namespace tx
