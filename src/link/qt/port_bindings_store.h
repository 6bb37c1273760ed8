#pragma once
// Where the COM numbers of USB adapters are kept between runs: per user, through QSettings.
#include <QSettings>

#include "core/port_inventory.h"

namespace tx {

// Entries with an empty serial number or a COM number outside 1 to 12 are skipped.
PortBindings LoadPortBindings(QSettings& settings);
void SavePortBindings(QSettings& settings, const PortBindings& bindings);

}  // namespace tx
