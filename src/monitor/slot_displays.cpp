/*
 * Maps one slot's decoded reading onto the three records the view draws: the PV and SV texts and
 * font factors, the output gauges with the alarm lamps shown beside them, and the lamp colours.
 * Each builder depends only on the reading and on whether the slot is selected. Selection turns on
 * the front-panel parts.
 */
#include "monitor/slot_displays.h"

#include <algorithm>


namespace tx {

namespace {

bool Bit(int value, int bit) { return ((value >> bit) & 1) != 0; }

// A heating output is drawn red on fuchsia, a cooling one blue on sky blue.
void SetGaugeColours(OutputGaugeDisplay& gauge, bool heating) {
    gauge.LabelColour = heating ? colour::kRed : colour::kBlue;
    gauge.GaugeColour = heating ? colour::kFuchsia : colour::kSkyBlue;
}

}  // namespace

PvSvDisplay BuildPvSvDisplay(const ControllerReading& slot, bool selected) {
    PvSvDisplay d;
    const bool status = slot.PvStatus != 0;
    d.PvText = PvText(slot);
    // A status text uses smaller font factors than a number: 8 rather than 10 in the slot, and 14
    // rather than 32 on the front panel.
    d.PvFontFactor = status ? 8 : 10;
    d.SvText = SvText(slot);
    // The SV text is hidden while the slot has a program status to show.
    d.SvTextShown = slot.ProgramStatusWanted == 0;
    d.FrontPanel = selected;
    d.FrontPvCentred = status;
    d.FrontPvFontFactor = status ? 14 : 32;
    d.FrontSvShown = selected && d.SvTextShown;
    return d;
}

OutputsDisplay BuildOutputsDisplay(const ControllerReading& slot, bool selected) {
    OutputsDisplay d;
    d.Out1.Shown = true;
    d.Out2.Shown = true;
    if (slot.Model == kModelC) {
        // For model C, kind 2 hides the output's gauge and keeps its alarm lamp. Any other kind
        // shows the gauge and hides that alarm lamp; kind 0 is drawn as heating.
        if (slot.Out1Kind == 2) d.Out1.Shown = false; else d.Alarm1Shown = false;
        if (slot.Out2Kind == 2) d.Out2.Shown = false; else d.Alarm2Shown = false;
        SetGaugeColours(d.Out1, slot.Out1Kind == 0);
        SetGaugeColours(d.Out2, slot.Out2Kind == 0);
    } else {
        if (slot.Model == kModelA) d.Out2.Shown = false;
        // A model B with OutputMode 0 or 1 has no second output, and its alarm 3 lamp is shown in
        // its place.
        if (slot.Model == kModelB && slot.OutputMode <= 1) {
            d.Out2.Shown = false;
            d.Alarm3Shown = true;
        }
        // Bit 0 of OutputMode set means output 1 cools and output 2 heats. For example, OutputMode
        // 1 gives output 1 blue and output 2 red.
        const bool output1Cools = Bit(slot.OutputMode, 0);
        SetGaugeColours(d.Out1, !output1Cools);
        SetGaugeColours(d.Out2, output1Cools);
    }
    // Levels are clamped to 0..kGaugeMax, so a negative reading draws an empty gauge.
    d.Out1.Level = std::clamp(slot.Out1Tenths, 0, kGaugeMax);
    d.Out2.Level = std::clamp(slot.Out2Tenths, 0, kGaugeMax);
    d.FrontPanel = selected;
    return d;
}

LampsDisplay BuildLampsDisplay(const ControllerReading& slot, bool selected) {
    // The bits are brought into the same order as LampBits uses, so bit numbers here agree with
    // AlarmOn and UnitText.
    int lamps = slot.LedStatus & 0xFF;
    if (slot.Model == kModelA) lamps = NormaliseModelALamps(lamps);
    const auto on = [lamps](int bit, Rgb lit, Rgb dark) { return Bit(lamps, bit) ? lit : dark; };
    LampsDisplay d;
    d.Alarm3 = on(0, colour::kRed, colour::kSilver);
    d.Alarm2 = on(1, colour::kRed, colour::kSilver);
    d.Alarm1 = on(4, colour::kRed, colour::kSilver);
    d.UnitText = Bit(lamps, 2) ? kUnitCelsius : Bit(lamps, 3) ? kUnitFahrenheit : kUnitEngineering;
    d.FrontPanel = selected;
    // Mask 0x13 covers bits 0, 1 and 4, so any of the three alarms lights the front alarm lamp.
    d.FrontAlarm = (lamps & 0x13) != 0 ? colour::kRed : colour::kGray;
    d.Output2 = on(5, colour::kLime, colour::kGray);
    d.Output1 = on(6, colour::kLime, colour::kGray);
    d.AutoTune = on(7, colour::kLime, colour::kGray);
    d.DegC = on(2, colour::kYellow, colour::kGray);
    d.DegF = on(3, colour::kYellow, colour::kGray);
    return d;
}

}  // namespace tx
