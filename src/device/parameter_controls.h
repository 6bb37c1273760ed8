#pragma once
// The controllers' parameters, each named after the control of the parameter panel that shows it: names,
// captions, groups and list items. One table, shared by the register map, the panel rules and the widget.
#include <cstdint>
#include <span>
#include <string_view>

namespace tx {

enum class Control : std::uint8_t {
    // Control group (CtrlBox)
    CtrlSet,
    RunStop,
    HeatCool,
    Out1Sel,  // in the place of HeatCool (model C)
    Out2Sel,  // in the place of ComWrite (model C)
    LockStatus,
    OutputType1,
    OutputType2,
    // on the panel itself
    ComWrite,
    AT,
    SV,
    // Input group (TempBox)
    InputB,
    Unit,
    RangeHi,
    RangeLo,
    Pointer,
    ProgDisp,  // in the place of SV while a program runs
    // PID Parameter group (PIDBox)
    Pb,
    Ti,
    Td,
    HCPeriodPID1,
    PDOffset,  // PDOffset and IOffset share one place
    IOffset,
    HCPeriodPID2,
    Coeff,
    DeadBand1,
    // ON-OFF group (OnOffBox), in the place of the PID group
    Hyst1,
    Hyst2,
    DeadBand2,
    // Manual group (ManuBox), in the place of the PID group
    OUTQ1,
    HCPeriod1,
    OUTQ2,
    HCPeriod2,
    CurrHi,
    CurrLo,
    // Alarm group (AlmBox)
    ALM1Mode,
    ALM2Mode,
    ALM3Mode,
    UpLimit1,
    DnLimit1,
    UpLimit2,
    DnLimit2,
    UpLimit3,
    DnLimit3,
    SALMode,
    // PV tuning group (AdjustBox): the PV offset and the calibration values
    PVTune,
    RTDOfs,
    RTDGain,
    TCOfs,
    TCGain,
    ColdJ,
    mVOfs,
    mVGain,
};

inline constexpr int kControlCount = static_cast<int>(Control::mVGain) + 1;

constexpr int ControlIndex(Control control) { return static_cast<int>(control); }

// The groups whose enabling follows the write permission, and the panel itself for the controls outside them.
enum class PanelGroup : std::uint8_t { Control, Input, Pid, OnOff, Manual, Alarm, Adjust, Panel };

inline constexpr int kPanelGroupCount = static_cast<int>(PanelGroup::Panel) + 1;

constexpr int GroupIndex(PanelGroup group) { return static_cast<int>(group); }

// The three groups that share one place; the control method brings one of them to the front.
enum class MethodGroup : std::uint8_t { Pid, OnOff, Manual };

struct ControlInfo {
    Control Id;
    std::string_view Name;     // the control's name, e.g. "CtrlSet"
    std::string_view Caption;  // its caption label, empty when it has none of its own
    PanelGroup Group;
    std::span<const char* const> Items;  // list items; empty for an entry box
};

const ControlInfo& InfoOf(Control control);
std::span<const ControlInfo> AllControls();

constexpr bool IsList(const ControlInfo& info) { return !info.Items.empty(); }
bool IsList(Control control);
int ItemCount(Control control);

// Calibration controls: shown only in the service mode.
bool IsCalibrationControl(Control control);

// Group captions, as the widget shows them.
std::string_view GroupCaption(PanelGroup group);

// Item index of the "Lock Status" list that the device stores as 11.
inline constexpr int kLockAllItem = 1;
inline constexpr int kLockNotSvItem = 2;
inline constexpr int kLockNotSvCode = 11;

// First input type code of a linear input (0~5V); the codes below it are temperature sensors.
inline constexpr int kFirstLinearInput = 13;

}  // namespace tx
