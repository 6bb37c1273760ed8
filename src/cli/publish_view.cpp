/*
 * Records for each monitor slot why it last went off, and builds the publisher's state from a
 * controller's reading. ShowSlotOn clears a slot's reason once the base view has shown it on,
 * ShowSlotDropped stores the reason in words, and PublishedState fills the state field by field.
 */
#include "cli/publish_view.h"

#include "core/message_texts.h"
#include "device/security_level.h"
#include "monitor/reading_decoder.h"

namespace tx::cli {

void PublishMonitorView::ShowSlotOn(int slot) {
    ConsoleMonitorView::ShowSlotOn(slot);
    if (IsSlotIndex(slot)) dropped_[Index(slot)].clear();
}

void PublishMonitorView::ShowSlotDropped(int slot, DropReason why) {
    if (!IsSlotIndex(slot)) return;
    dropped_[Index(slot)] = DropReasonText(why);
}

publish::ControllerState PublishedState(int address, const ControllerReading& reading) {
    publish::ControllerState s;
    s.Address = address;
    // An unknown model yields a state with only the address set.
    if (!IsKnownModel(reading.Model)) return s;
    s.Model = reading.Model;
    s.Pv = PvText(reading);
    s.Sv = SvText(reading);
    if (reading.ProgramStatusWanted != 0) s.Program = ProgramText(reading, false).value_or("");
    s.Unit = UnitText(reading);
    // kTenthsRounded is published as 0 decimals; any other decimal point passes through unchanged.
    s.Decimals = reading.DecimalPoint == kTenthsRounded ? 0 : reading.DecimalPoint;
    if (HasOutput1(reading)) s.Out1Tenths = reading.Out1Tenths;
    if (HasOutput2(reading)) s.Out2Tenths = reading.Out2Tenths;
    s.Alarm1 = AlarmOn(reading, 1);
    s.Alarm2 = AlarmOn(reading, 2);
    s.Alarm3 = AlarmOn(reading, 3);
    s.InputStatus = reading.PvStatus;
    if (reading.Model == kModelC && reading.SecurityKnown) s.Security = SecurityLevelName(reading.SecurityLevelBits);
    return s;
}

}  // namespace tx::cli
