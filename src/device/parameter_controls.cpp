/*
 * Holds the single table of panel controls and answers lookups from it. Each Control indexes, by
 * its enumerator value, a ControlInfo row with a name, caption, group and list items. The item
 * arrays live here as constants, and the table keeps spans into them. IsList and ItemCount only
 * look at a span's size, so any control whose span is empty is an entry box. Calibration
 * membership and group captions are fixed switches kept beside the table.
 */
#include "device/parameter_controls.h"

#include <array>

namespace tx {

namespace {

// An item's position is the index the panel list uses, so reordering an array changes what each
// index means.
constexpr std::array<const char*, 4> kMethodItems = {"PID", "ON-OFF", "Manual", "Ramp Soak"};
constexpr std::array<const char*, 4> kRunStopItems = {"Stop", "Run", "Stop Program", "Hold Program"};
constexpr std::array<const char*, 4> kHeatCoolItems = {"Heat", "Cool", "Heat/Cool", "Cool/Heat"};
constexpr std::array<const char*, 4> kOut1Items = {"Heat", "Cool", "Alarm", "ReTransmission"};
constexpr std::array<const char*, 3> kOut2Items = {"Heat", "Cool", "Alarm"};
// kLockAllItem and kLockNotSvItem in the header count on this order; "Not SV" at index 2 is the
// item the device stores as 11.
constexpr std::array<const char*, 3> kLockItems = {"Normal", "Lock All", "Not SV"};
constexpr std::array<const char*, 6> kOutputType1Items = {"Relay", "Voltage Pulse", "4~20mA", "0~5V", "0~10V", "None"};
constexpr std::array<const char*, 3> kOutputType2Items = {"Relay", "Voltage Pulse", "None"};
constexpr std::array<const char*, 2> kComWriteItems = {"Disable", "Enable"};
constexpr std::array<const char*, 2> kAutoTuneItems = {"Stop", "Start"};
// Index 13, "0~5V", is kFirstLinearInput, so every temperature sensor name must stay before it;
// the list holds 18 entries.
constexpr std::array<const char*, 18> kInputItems = {
    "K-Type", "J-Type", "T-Type", "E-Type", "N-Type", "R-Type", "S-Type", "B-Type",  "L-Type",
    "U-Type", "TXK",    "JPt100", "Pt100",  "0~5V",   "0~10V",  "0~20mA", "4~20mA", "0~50mV"};
constexpr std::array<const char*, 3> kUnitItems = {"F", "C", "EU"};
constexpr std::array<const char*, 4> kPointerItems = {"None", "1", "2", "3"};
constexpr std::array<const char*, 3> kProgDispItems = {"Pattern-Step", "SV", "Time Left"};
// All three alarm mode controls share this list, so any change here applies to each of them.
constexpr std::array<const char*, 14> kAlarmModeItems = {
    "Alarm Disable",         "Up-Down Limit",          "Up Limit",           "Down Limit",
    "Reverse Up-Down Limit", "Absolute Up-Down Limit", "Absolute Up Limit",  "Absolute Down Limit",
    "Standby Up-Down Limit", "Standby Up Limit",       "Standby Down Limit", "Hysterics Up Limit",
    "Hysterics Down Limit",  "CT Alarm"};
constexpr std::array<const char*, 4> kSystemAlarmItems = {"Disable", "Alarm1", "Alarm2", "Alarm3"};

// Any control given this empty span is an entry box, because IsList tests only for emptiness.
constexpr std::span<const char* const> kNoItems{};

using G = PanelGroup;
using C = Control;

// In the order of the Control enumeration.
const std::array<ControlInfo, kControlCount> kControls = {{
    {C::CtrlSet, "CtrlSet", "Ctrl. Method", G::Control, kMethodItems},
    {C::RunStop, "RunStop", "Run/Stop", G::Control, kRunStopItems},
    {C::HeatCool, "HeatCool", "Heat/Cool", G::Control, kHeatCoolItems},
    {C::Out1Sel, "Out1Sel", "", G::Control, kOut1Items},
    {C::Out2Sel, "Out2Sel", "", G::Control, kOut2Items},
    {C::LockStatus, "LockStatus", "Lock Status", G::Control, kLockItems},
    {C::OutputType1, "OutputType1", "Output Type1", G::Control, kOutputType1Items},
    {C::OutputType2, "OutputType2", "Output Type2", G::Control, kOutputType2Items},
    {C::ComWrite, "ComWrite", "Com. Write", G::Panel, kComWriteItems},
    {C::AT, "AT", "Auto tuning", G::Panel, kAutoTuneItems},
    {C::SV, "SV", "", G::Panel, kNoItems},
    {C::InputB, "InputB", "Input Type", G::Input, kInputItems},
    {C::Unit, "Unit", "Unit", G::Input, kUnitItems},
    {C::RangeHi, "RangeHi", "Range Hi", G::Input, kNoItems},
    {C::RangeLo, "RangeLo", "Range Lo", G::Input, kNoItems},
    {C::Pointer, "Pointer", "Decimal", G::Input, kPointerItems},
    {C::ProgDisp, "ProgDisp", "", G::Panel, kProgDispItems},
    {C::Pb, "Pb", "Pb", G::Pid, kNoItems},
    {C::Ti, "Ti", "Ti", G::Pid, kNoItems},
    {C::Td, "Td", "Td", G::Pid, kNoItems},
    {C::HCPeriodPID1, "HCPeriodPID1", "Ctrl. Period1", G::Pid, kNoItems},
    {C::PDOffset, "PDOffset", "PD Offset", G::Pid, kNoItems},
    {C::IOffset, "IOffset", "I Offset", G::Pid, kNoItems},
    {C::HCPeriodPID2, "HCPeriodPID2", "Ctrl. Period2", G::Pid, kNoItems},
    {C::Coeff, "Coeff", "P Coefficient", G::Pid, kNoItems},
    {C::DeadBand1, "DeadBand1", "DeadBand", G::Pid, kNoItems},
    {C::Hyst1, "Hyst1", "Hystersis 1", G::OnOff, kNoItems},
    {C::Hyst2, "Hyst2", "Hysterisis 2", G::OnOff, kNoItems},
    {C::DeadBand2, "DeadBand2", "DeadBand", G::OnOff, kNoItems},
    {C::OUTQ1, "OUTQ1", "Output 1 %", G::Manual, kNoItems},
    {C::HCPeriod1, "HCPeriod1", "Ctrl. Period1", G::Manual, kNoItems},
    {C::OUTQ2, "OUTQ2", "Output 2 %", G::Manual, kNoItems},
    {C::HCPeriod2, "HCPeriod2", "Ctrl. Period2", G::Manual, kNoItems},
    {C::CurrHi, "CurrHi", "Tune Out High ", G::Manual, kNoItems},
    {C::CurrLo, "CurrLo", "Tune Out Low", G::Manual, kNoItems},
    {C::ALM1Mode, "ALM1Mode", "Alarm 1 Mode", G::Alarm, kAlarmModeItems},
    {C::ALM2Mode, "ALM2Mode", "Alarm 2 Mode", G::Alarm, kAlarmModeItems},
    {C::ALM3Mode, "ALM3Mode", "Alarm 3 Mode", G::Alarm, kAlarmModeItems},
    {C::UpLimit1, "UpLimit1", "", G::Alarm, kNoItems},
    {C::DnLimit1, "DnLimit1", "", G::Alarm, kNoItems},
    {C::UpLimit2, "UpLimit2", "", G::Alarm, kNoItems},
    {C::DnLimit2, "DnLimit2", "", G::Alarm, kNoItems},
    {C::UpLimit3, "UpLimit3", "", G::Alarm, kNoItems},
    {C::DnLimit3, "DnLimit3", "", G::Alarm, kNoItems},
    {C::SALMode, "SALMode", "System Alarm", G::Alarm, kSystemAlarmItems},
    {C::PVTune, "PVTune", "PV Offset", G::Adjust, kNoItems},
    {C::RTDOfs, "RTDOfs", "RTD Offset", G::Adjust, kNoItems},
    {C::RTDGain, "RTDGain", "RTD Gain", G::Adjust, kNoItems},
    {C::TCOfs, "TCOfs", "TC Offset", G::Adjust, kNoItems},
    {C::TCGain, "TCGain", "TC Gain", G::Adjust, kNoItems},
    {C::ColdJ, "ColdJ", "Cold-J Offset", G::Adjust, kNoItems},
    {C::mVOfs, "mVOfs", "Linear Offset", G::Adjust, kNoItems},
    {C::mVGain, "mVGain", "Linear Gain", G::Adjust, kNoItems},
}};

}  // namespace

// Looks up a row by the enumerator's value, which relies on the rows of kControls following the
// enumeration order. The row's Id is not compared, so a row out of place returns another control's
// info.
const ControlInfo& InfoOf(Control control) { return kControls[static_cast<std::size_t>(ControlIndex(control))]; }

// Returns the whole table in enumeration order, for callers that walk every control.
std::span<const ControlInfo> AllControls() { return kControls; }

// Forwards to the constexpr overload on the table row: a control is a list exactly when its items
// span is non-empty.
bool IsList(Control control) { return IsList(InfoOf(control)); }

// Gives zero for entry boxes; for example each alarm mode control gives 14 and Pointer gives 4.
int ItemCount(Control control) { return static_cast<int>(InfoOf(control).Items.size()); }

// The set is fixed at nine controls: the two output types and the seven calibration values. PVTune
// is in the same Adjust group but is not among them.
bool IsCalibrationControl(Control control) {
    switch (control) {
        case C::OutputType1:
        case C::OutputType2:
        case C::RTDOfs:
        case C::RTDGain:
        case C::TCOfs:
        case C::TCGain:
        case C::ColdJ:
        case C::mVOfs:
        case C::mVGain: return true;
        default: return false;
    }
}

std::string_view GroupCaption(PanelGroup group) {
    switch (group) {
        case G::Control: return "Control";
        case G::Input: return "Input";
        case G::Pid: return "PID Parameter";
        case G::OnOff: return "ON-OFF";
        case G::Manual: return "Manual";
        case G::Alarm: return "Alarm";
        // The Adjust group is captioned "PV tuning", not by its enumerator name.
        case G::Adjust: return "PV tuning";
        // Panel controls sit outside every group box, so they get no group caption.
        case G::Panel: return "";
    }
    // Reached only for a value outside the enumeration, which a cast can produce.
    return "";
}

}  // namespace tx
