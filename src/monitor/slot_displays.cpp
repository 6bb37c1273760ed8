#include "monitor/slot_displays.h"

#include <algorithm>

#include "device/format_fixed.h"
#include "device/status_texts.h"

namespace tx {

namespace {

bool Bit(int value, int bit) { return ((value >> bit) & 1) != 0; }

void SetGaugeColours(OutputGaugeDisplay& gauge, bool heating) {
    gauge.LabelColour = heating ? colour::kRed : colour::kBlue;
    gauge.GaugeColour = heating ? colour::kFuchsia : colour::kSkyBlue;
}

}  // namespace

int NormaliseModelALamps(int lampByte) {
    const int kept = lampByte & 0xE1;
    return kept | (Bit(lampByte, 4) ? 0x02 : 0) | (Bit(lampByte, 5) ? 0x10 : 0) | (Bit(lampByte, 2) ? 0x08 : 0) |
           (Bit(lampByte, 3) ? 0x04 : 0);
}

PvSvDisplay BuildPvSvDisplay(const DeviceSlot& slot, bool selected) {
    PvSvDisplay d;
    const bool status = slot.PvStatus != 0;
    d.PvText = status ? PvStatusText(slot.PvStatus) : FormatFixed(slot.PvRaw, slot.DecimalPoint);
    d.PvFontFactor = status ? 8 : 10;
    d.SvText = FormatFixed(slot.SvRaw, slot.DecimalPoint);
    d.SvTextShown = slot.ProgramStatusWanted == 0;
    d.FrontPanel = selected;
    d.FrontPvCentred = status;
    d.FrontPvFontFactor = status ? 14 : 32;
    d.FrontSvShown = selected && d.SvTextShown;
    return d;
}

OutputsDisplay BuildOutputsDisplay(const DeviceSlot& slot, bool selected) {
    OutputsDisplay d;
    d.Out1.Shown = true;
    d.Out2.Shown = true;
    if (slot.Model == kModelC) {
        if (slot.Out1Kind == 2) d.Out1.Shown = false; else d.Alarm1Shown = false;
        if (slot.Out2Kind == 2) d.Out2.Shown = false; else d.Alarm2Shown = false;
        SetGaugeColours(d.Out1, slot.Out1Kind == 0);
        SetGaugeColours(d.Out2, slot.Out2Kind == 0);
    } else {
        if (slot.Model == kModelA) d.Out2.Shown = false;
        if (slot.Model == kModelB && slot.OutputMode <= 1) {
            d.Out2.Shown = false;
            d.Alarm3Shown = true;
        }
        const bool output1Cools = Bit(slot.OutputMode, 0);
        SetGaugeColours(d.Out1, !output1Cools);
        SetGaugeColours(d.Out2, output1Cools);
    }
    d.Out1.Level = std::clamp(slot.Out1Tenths, 0, kGaugeMax);
    d.Out2.Level = std::clamp(slot.Out2Tenths, 0, kGaugeMax);
    d.FrontPanel = selected;
    return d;
}

LampsDisplay BuildLampsDisplay(const DeviceSlot& slot, bool selected) {
    int lamps = slot.LedStatus & 0xFF;
    if (slot.Model == kModelA) lamps = NormaliseModelALamps(lamps);
    const auto on = [lamps](int bit, Rgb lit, Rgb dark) { return Bit(lamps, bit) ? lit : dark; };
    LampsDisplay d;
    d.Alarm3 = on(0, colour::kRed, colour::kSilver);
    d.Alarm2 = on(1, colour::kRed, colour::kSilver);
    d.Alarm1 = on(4, colour::kRed, colour::kSilver);
    d.UnitText = Bit(lamps, 2) ? kUnitCelsius : Bit(lamps, 3) ? kUnitFahrenheit : kUnitEngineering;
    d.FrontPanel = selected;
    d.FrontAlarm = (lamps & 0x13) != 0 ? colour::kRed : colour::kGray;
    d.Output2 = on(5, colour::kLime, colour::kGray);
    d.Output1 = on(6, colour::kLime, colour::kGray);
    d.AutoTune = on(7, colour::kLime, colour::kGray);
    d.DegC = on(2, colour::kYellow, colour::kGray);
    d.DegF = on(3, colour::kYellow, colour::kGray);
    return d;
}

int SecurityLevelItem(int levelBits) {
    if (Bit(levelBits, 0)) return 3;
    if (Bit(levelBits, 1)) return 2;
    if (Bit(levelBits, 2)) return 1;
    return 0;
}

}  // namespace tx
