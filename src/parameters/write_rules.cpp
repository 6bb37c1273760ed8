/*
 * Turns a list choice or a typed entry for a panel control into a WriteDecision, then carries that
 * decision out on the engine. ListChoiceRule and EntryRule check the control, the device's model
 * and its communication write setting. They then name a register and value, ask for the parameters
 * to be read again, or set an error text. ApplyWriteDecision acts on each part only when the
 * decision asks for it.
 */
#include "parameters/write_rules.h"

#include <cstdint>
#include <limits>

#include "core/conversions.h"
#include "core/message_texts.h"
#include "device/register_map.h"

namespace tx {

namespace {

constexpr int kWordMin = std::numeric_limits<std::int16_t>::min();
constexpr int kSignedMax = std::numeric_limits<std::int16_t>::max();
constexpr int kUnsignedMax = std::numeric_limits<std::uint16_t>::max();

// A decision with no register or unlock: only a parameter read, with the note for the entry (empty
// by default).
WriteDecision Reread(const char* note = "") {
    WriteDecision d;
    d.WantParameterRead = true;
    d.EntryNote = note;
    return d;
}

bool IsSigned(Encoding encoding) { return encoding == Encoding::Temperature || encoding == Encoding::SignedTenths; }

// The parsed value (one implied decimal, two for hundredths) as the register holds it.
int Scaled(const WriteContext& device, Encoding encoding, int parsed) {
    switch (EntryClassOf(encoding)) {
        case EntryClass::Tenths:
        case EntryClass::Hundredths: return parsed;
        case EntryClass::Whole: return parsed / 10;
        case EntryClass::TemperatureLike:
            // Temperature-like entries keep their tenth on model A or below the first linear
            // input. Otherwise the tenth is dropped: "25.0" parses as 250 and is sent as 25.
            if (device.Model == kModelA || device.InputType < kFirstLinearInput) return parsed;
            return parsed / 10;
    }
    return parsed;
}

}  // namespace

bool NeedsUnlock(Control control) { return control == Control::PVTune || IsCalibrationControl(control); }

WriteDecision ListChoiceRule(const WriteContext& device, Control control, int index) {
    if (!IsList(control) || index < 0 || index >= ItemCount(control)) return {};
    // On model C the pointer list only changes the shown decimal point and rereads; nothing is
    // written.
    if (device.Model == kModelC && control == Control::Pointer) {
        WriteDecision d = Reread();
        d.DecimalPoint = index;
        return d;
    }
    WriteDecision d;
    d.Unlock = NeedsUnlock(control);
    const auto reg = WriteRegisterOf(control, device.Model);
    if (!reg) {
        d.ErrorText = msg::kWrongModelFunction;
        return d;
    }
    // The ComWrite list is written even while the communication write is off. Any other list then
    // gets no register, only the unlock flag where the control needs one.
    if (device.ComWriteEnabled == 1 || control == Control::ComWrite) {
        d.Register = reg;
        d.Value = control == Control::LockStatus && index == kLockNotSvItem ? kLockNotSvCode : index;
    }
    return d;
}

WriteDecision EntryRule(const WriteContext& device, Control control, std::string_view text) {
    if (IsList(control) || control == Control::PDOffset) return {};
    const Encoding encoding = RowOf(control).For(device.Model).Enc;
    const std::string copy(text);
    const int parsed = ParseScaled(copy.c_str(), EntryPlaces(encoding));
    if (parsed == ParseError) return Reread(kEntryNotANumber);
    // Whole entries are truncated: "12.3" parses as 123 and becomes 12.
    const int value = Scaled(device, encoding, parsed);
    // A value the register cannot hold would arrive as another number.
    if (value < kWordMin || value > (IsSigned(encoding) ? kSignedMax : kUnsignedMax)) return Reread(kEntryOutOfRange);

    WriteDecision d;
    d.Unlock = NeedsUnlock(control);
    const auto reg = WriteRegisterOf(control, device.Model);
    if (!reg || device.ComWriteEnabled != 1) {
        d.ErrorText = msg::kWrongModelFunction;
        return d;
    }
    d.Register = reg;
    // Negative values go out as 16-bit two's complement, so -5 becomes 0xFFFB.
    d.Value = value & 0xFFFF;
    return d;
}

void ApplyWriteDecision(const WriteDecision& decision, RequestOwner owner, EngineRequests& requests,
                        RequestListener* listener, MonitorView& view) {
    if (decision.Register || decision.Unlock) {
        // An unlock with no register is queued with kUnlockOnly as its register. The write always
        // goes to the slot selected at the moment it is queued.
        const WriteRequest write{decision.Register.value_or(kUnlockOnly), decision.Value, decision.Unlock, false};
        requests.QueueWrite(requests.Devices().SelectedSlot, owner, write, listener);
    }
    if (decision.DecimalPoint) requests.ShowDecimalPoint(*decision.DecimalPoint);
    if (decision.WantParameterRead) requests.ReadParametersAgain();
    if (!decision.ErrorText.empty()) view.ShowErrorLine(decision.ErrorText, colour::kRed);
}

}  // namespace tx
