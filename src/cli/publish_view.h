#pragma once
// txcli publish: the monitor seen without windows as the publisher needs it. It keeps what
// ConsoleMonitorView keeps (model, PV and SV texts) and also the unit, the alarm lamps, the output levels
// and why a slot went off, and turns a slot into the state that is published.
#include <array>
#include <string>

#include "cli/monitor_console.h"
#include "monitor/monitor_state.h"
#include "publish/controller_state.h"

namespace tx::cli {

class PublishMonitorView : public ConsoleMonitorView {
public:
    using ConsoleMonitorView::ConsoleMonitorView;

    void ShowSlotOn(int slot) override;
    void ShowSlotDropped(int slot, DropReason why) override;
    void ShowOutputs(int slot, const OutputsDisplay& display) override;
    void ShowLamps(int slot, const LampsDisplay& display) override;

    // Why the slot went off the last time, in words; empty while it is on or was switched off by us.
    const std::string& DropText(int slot) const { return extra_[Index(slot)].Dropped; }

    // The published state of a slot that is on, from the view and the values the engine decoded.
    publish::ControllerState StateOf(int slot, const MonitorState& state) const;

private:
    struct Extra {
        std::string Unit = kUnitEngineering;
        bool Alarm[3] = {false, false, false};
        bool Out1Shown = false;
        bool Out2Shown = false;
        std::string Dropped;
    };
    static std::size_t Index(int slot) { return IsSlotIndex(slot) ? static_cast<std::size_t>(slot) : 0; }

    std::array<Extra, kSlotCount> extra_{};
};

}  // namespace tx::cli
