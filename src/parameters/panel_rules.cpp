/*
 * Pure functions that set fields of a ParameterPanelState from a DeviceSlot and paint nothing.
 * Each pass sets only some controls and keeps the rest as they came in, so earlier state decides
 * the others. ApplyEnablingRules also overwrites texts and items of a restricted model C device,
 * and these stay so until something sets them again.
 */
#include "parameters/panel_rules.h"

#include <initializer_list>

#include "core/message_texts.h"

namespace tx {

namespace {

using C = Control;

// Sets only Visible; text, item and enabling stay as they were.
void Show(ParameterPanelState& panel, std::initializer_list<Control> controls, bool on) {
    for (Control control : controls) panel[control].Visible = on;
}

// Security level bits of a model C device that let only PV and SV be read, or nothing.
constexpr int kLockAllBit = 1;
// Level 2 still lets SV be written, through the enabling rules.
constexpr int kPvSvBit = 2;
// Used as a threshold: any level from 0 to 3 counts as restricted.
constexpr int kReadAllLevel = 4;
// Compared for equality: only exactly 8 allows writing on model C.
constexpr int kUnlockAllLevel = 8;

// A model C device below level 4 gets no parameter read: its values are not shown.
void ShowNotAvailable(ParameterPanelState& panel) {
    for (Control control : {C::PVTune,   C::ALM1Mode,  C::ALM2Mode,     C::ALM3Mode,     C::UpLimit1,  C::DnLimit1,
                            C::UpLimit2, C::DnLimit2,  C::UpLimit3,     C::DnLimit3,     C::SALMode,   C::OUTQ1,
                            C::OUTQ2,    C::CurrHi,    C::CurrLo,       C::Hyst1,        C::Hyst2,     C::HCPeriod1,
                            C::HCPeriod2, C::DeadBand2, C::Pb,          C::Ti,           C::Td,        C::HCPeriodPID1,
                            C::IOffset,  C::HCPeriodPID2, C::Coeff,     C::DeadBand1}) {
        panel[control].Text = msg::kNotAvailable;
        panel[control].Item = kNoItem;
    }
    // These lists lose their selection but keep their text, which shows while no item is selected.
    for (Control control : {C::InputB, C::Unit, C::Pointer, C::CtrlSet, C::RunStop, C::HeatCool, C::Out1Sel,
                            C::Out2Sel, C::AT}) {
        panel[control].Item = kNoItem;
    }
    // The range boxes are left blank rather than "N/A".
    panel[C::RangeHi].Text.clear();
    panel[C::RangeLo].Text.clear();
}

}  // namespace

// A value such as 3 brings PID to the front but leaves the AT list's visibility unchanged.
void ApplyControlMethodView(ParameterPanelState& panel, int controlMethod) {
    switch (controlMethod) {
        case 0:
            panel.Front = MethodGroup::Pid;
            panel[C::AT].Visible = true;
            break;
        case 1:
            panel.Front = MethodGroup::OnOff;
            panel[C::AT].Visible = false;
            break;
        case 2:
            panel.Front = MethodGroup::Manual;
            panel[C::AT].Visible = false;
            break;
        default: panel.Front = MethodGroup::Pid; break;
    }
}

void ApplyOffsetView(ParameterPanelState& panel, int ti) { panel.PdOffsetFront = ti == 0; }

void ApplyVisibilityRules(ParameterPanelState& panel, const DeviceSlot& slot, bool serviceMode) {
    const bool a = slot.Model == kModelA;
    const bool b = slot.Model == kModelB;
    const bool c = slot.Model == kModelC;
    const int mode = slot.OutputMode;
    const int kind1 = slot.Out1Kind;
    const int kind2 = slot.Out2Kind;
    // An output kind of 2 is an alarm output; kinds below 2 are taken as control outputs.
    constexpr int kAlarmOutput = 2;

    // A model C with Out1Kind 2 shows alarm 1, while its output 1 group below stays hidden because
    // the kind is not below 2.
    Show(panel, {C::ALM1Mode, C::UpLimit1, C::DnLimit1}, a || b || (c && kind1 == kAlarmOutput));
    Show(panel, {C::ALM2Mode, C::UpLimit2, C::DnLimit2}, a || b || (c && kind2 == kAlarmOutput));
    // Alarm 3 only on model B with output mode 0 or 1.
    Show(panel, {C::ALM3Mode, C::UpLimit3, C::DnLimit3}, b && mode < 2);
    Show(panel, {C::SALMode}, b);
    Show(panel, {C::Pointer}, b || c);
    Show(panel, {C::HCPeriod1, C::HCPeriodPID1, C::OUTQ1, C::Hyst1}, a || b || (c && kind1 < 2));
    Show(panel, {C::HCPeriod2, C::HCPeriodPID2, C::OUTQ2, C::Hyst2}, (b && mode > 1) || (c && kind2 < 2));
    // Model C needs two control outputs of different kinds: kinds 0 and 1 show the dead band, 0
    // and 0 do not; model B needs output mode 2 or more.
    Show(panel, {C::DeadBand1, C::DeadBand2, C::Coeff}, (b && mode > 1) || (c && kind1 < 2 && kind2 < 2 && kind1 != kind2));
    Show(panel, {C::HeatCool, C::ComWrite}, a || b);
    Show(panel, {C::Out1Sel, C::Out2Sel}, c);
    if (a || b) {
        panel.Place1Caption = msg::kHeatCool;
        panel.Place2Caption = msg::kComWrite;
    } else if (c) {
        panel.Place1Caption = msg::kOut1;
        panel.Place2Caption = msg::kOut2;
    }

    // Bit 0 or bit 1 restricts: levels 1, 2 and 3 do, 4 and 8 do not; a model other than C is
    // never restricted.
    const bool restricted = c && (slot.SecurityLevelBits & (kLockAllBit | kPvSvBit)) != 0;
    panel.RampSoakEnabled = (b || c) && !restricted;
    panel.UploadEnabled = !restricted;
    panel.SecurityGroupShown = c && !serviceMode;
}

bool WritingAllowed(const DeviceSlot& slot) {
    if (slot.Model == kModelC) return slot.SecurityLevelBits == kUnlockAllLevel;
    // Models other than C need ComWriteEnabled to equal exactly 1.
    return slot.ComWriteEnabled == 1;
}

void ApplyEnablingRules(ParameterPanelState& panel, const DeviceSlot& slot) {
    if (slot.Model == kModelA || slot.Model == kModelB) {
        panel[C::AT].Enabled = panel[C::SV].Enabled = slot.ComWriteEnabled == 1;
    } else if (slot.Model == kModelC) {
        const int level = slot.SecurityLevelBits;
        if (level < kReadAllLevel) {
            panel[C::AT].Enabled = false;
            // Level 2 alone is SV-only; levels 0, 1 and 3 get the all-lock item.
            const bool svOnly = level == kPvSvBit;
            panel[C::SV].Enabled = svOnly;
            panel[C::LockStatus].Item = svOnly ? kLockNotSvItem : kLockAllItem;
            ShowNotAvailable(panel);
        } else {
            panel[C::AT].Enabled = panel[C::SV].Enabled = true;
            // A decimal point outside the Pointer list's items leaves it with no selection.
            panel[C::Pointer].Item = ItemFor(C::Pointer, slot.DecimalPoint);
        }
    } else {
        // An unknown model leaves the controls and groups as they were.
        return;
    }
    // Groups follow the write permission, not the read level: a model C at level 4 has AT and SV
    // enabled but every group off.
    const bool allowed = WritingAllowed(slot);
    for (PanelGroup group : {PanelGroup::Adjust, PanelGroup::Alarm, PanelGroup::Manual, PanelGroup::OnOff,
                             PanelGroup::Pid, PanelGroup::Input, PanelGroup::Control}) {
        panel.GroupOn(group) = allowed;
    }
}

}  // namespace tx
