#pragma once
// txcli publish: the monitor seen without windows as the publisher needs it. It keeps what
// ConsoleMonitorView keeps and why a slot went off; the published state itself is made from the
// controller's reading, never from what a display would paint.
#include <array>
#include <string>

#include "cli/monitor_console.h"
#include "device/controller_reading.h"
#include "publish/controller_state.h"

namespace tx::cli {

class PublishMonitorView : public ConsoleMonitorView {
public:
    using ConsoleMonitorView::ConsoleMonitorView;

    void ShowSlotOn(int slot) override;
    void ShowSlotDropped(int slot, DropReason why) override;

    // Why the slot went off the last time, in words; empty while it is on or was switched off by us.
    const std::string& DropText(int slot) const { return dropped_[Index(slot)]; }

private:
    static std::size_t Index(int slot) { return IsSlotIndex(slot) ? static_cast<std::size_t>(slot) : 0; }

    std::array<std::string, kSlotCount> dropped_{};
};

// The published state of the controller at `address` from its reading.
publish::ControllerState PublishedState(int address, const ControllerReading& reading);

}  // namespace tx::cli
