#include "cli/publish_view.h"

#include "core/message_texts.h"

namespace tx::cli {

void PublishMonitorView::ShowSlotOn(int slot) {
    ConsoleMonitorView::ShowSlotOn(slot);
    if (IsSlotIndex(slot)) extra_[Index(slot)].Dropped.clear();
}

void PublishMonitorView::ShowSlotDropped(int slot, DropReason why) {
    if (!IsSlotIndex(slot)) return;
    extra_[Index(slot)].Dropped = DropReasonText(why);
}

void PublishMonitorView::ShowOutputs(int slot, const OutputsDisplay& display) {
    if (!IsSlotIndex(slot)) return;
    extra_[Index(slot)].Out1Shown = display.Out1.Shown;
    extra_[Index(slot)].Out2Shown = display.Out2.Shown;
}

void PublishMonitorView::ShowLamps(int slot, const LampsDisplay& display) {
    if (!IsSlotIndex(slot)) return;
    Extra& e = extra_[Index(slot)];
    e.Unit = display.UnitText;
    e.Alarm[0] = display.Alarm1 == colour::kRed;
    e.Alarm[1] = display.Alarm2 == colour::kRed;
    e.Alarm[2] = display.Alarm3 == colour::kRed;
}

publish::ControllerState PublishMonitorView::StateOf(int slot, const MonitorState& state) const {
    publish::ControllerState s;
    if (!IsSlotIndex(slot)) return s;
    const SlotText& text = Slot(slot);
    const DeviceSlot& device = SlotAt(state, slot);
    const Extra& e = extra_[Index(slot)];
    s.Address = Address(slot);
    s.Model = IsKnownModel(text.Model) ? text.Model : 0;
    s.Pv = text.Pv;
    s.Sv = text.Sv;
    if (text.ShowProgram) s.Program = text.Program;
    s.Unit = e.Unit;
    s.Decimals = device.DecimalPoint == kTenthsRounded ? 0 : device.DecimalPoint;
    if (e.Out1Shown) s.Out1Tenths = device.Out1Tenths;
    if (e.Out2Shown) s.Out2Tenths = device.Out2Tenths;
    s.Alarm1 = e.Alarm[0];
    s.Alarm2 = e.Alarm[1];
    s.Alarm3 = e.Alarm[2];
    s.InputStatus = device.PvStatus;
    if (device.Model == kModelC) {
        switch (device.SecurityLevelBits) {
            case 8: s.Security = "Unlock All"; break;
            case 4: s.Security = "Read All SV/AT"; break;
            case 2: s.Security = "PV/SV"; break;
            case 1: s.Security = "All Lock"; break;
            default: break;
        }
    }
    return s;
}

}  // namespace tx::cli
