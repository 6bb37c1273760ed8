/*
 * Presets the monitor's address spin boxes, one per slot, from a four-entry array.
 */
#include "app/qt/slot_addresses.h"

#include <QSpinBox>
#include <QWidget>

namespace tx {

void PresetSlotAddresses(QWidget& monitor, const std::array<int, 4>& addresses) {
    for (std::size_t slot = 0; slot < addresses.size(); ++slot) {
        auto* box = monitor.findChild<QSpinBox*>(QStringLiteral("ComAddr%1").arg(slot));
        // A missing box is skipped; the others are still set.
        if (box != nullptr) box->setValue(addresses[slot]);
    }
}

}  // namespace tx
