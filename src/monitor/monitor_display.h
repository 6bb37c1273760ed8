#pragma once
// Plain display states that the decoders compute and the monitor window paints. Font sizes are given as
// factors k of the window's k * W / 808 rule; gauges run from 0 to 1000.
#include <array>
#include <string>

#include "core/display_colours.h"

namespace tx {

inline constexpr int kGaugeMax = 1000;

// Unit label of a slot panel.
inline constexpr char kUnitCelsius[] = "C";
inline constexpr char kUnitFahrenheit[] = "F";
inline constexpr char kUnitEngineering[] = "EU";

// PV and SV of one slot (steps 3 and 5).
struct PvSvDisplay {
    std::string PvText;
    int PvFontFactor = 10;  // slot's PV field: 8 for a status text, else 10
    std::string SvText;
    bool SvTextShown = true;  // false while the slot's SV field shows the program status instead

    // Front-panel picture, only for the selected slot.
    bool FrontPanel = false;
    bool FrontPvCentred = false;  // status text centred; a value is right-aligned
    int FrontPvFontFactor = 32;   // 14 for a status text
    bool FrontSvShown = false;    // SVDisp takes SvText (no program status on this slot)
    // The parameter panel goes back from the program display to the SV edit: SVDisp font factor 32,
    // ProgDisp hidden, SV edit shown.
    bool RestoreSvEdit = false;
};

// Program status of one slot (step 8), shown in the slot's SV field.
struct ProgramStatusDisplay {
    std::string Text;
    bool FrontPanel = false;      // selected slot: SVDisp shows Text too
    int FrontSvFontFactor = 32;   // 24 in time-left mode
    bool ShowProgDisp = false;    // parameter panel: show ProgDisp with ProgDispItem selected, hide SV edit
    int ProgDispItem = 0;         // 0 Pattern-Step, 1 SV, 2 Time Left; another value selects nothing
};

struct OutputGaugeDisplay {
    bool Shown = false;
    Rgb LabelColour = colour::kRed;
    Rgb GaugeColour = colour::kFuchsia;
    int Level = 0;  // 0..kGaugeMax; applied together with the colours only when Shown
};

// Output gauges and which alarm lamps exist (steps 3 and 5).
struct OutputsDisplay {
    bool Alarm1Shown = true;
    bool Alarm2Shown = true;
    bool Alarm3Shown = false;
    OutputGaugeDisplay Out1;
    OutputGaugeDisplay Out2;
    bool FrontPanel = false;  // selected slot: Out1Qty/Out2Qty and O1Lb/O2Lb get Out1/Out2 too
};

// Lamps of one slot after the lamp byte changed.
struct LampsDisplay {
    Rgb Alarm1 = colour::kSilver;  // slot panel lamps: red or silver
    Rgb Alarm2 = colour::kSilver;
    Rgb Alarm3 = colour::kSilver;
    std::string UnitText = kUnitEngineering;

    bool FrontPanel = false;  // selected slot: the front-panel lamps below follow
    Rgb FrontAlarm = colour::kGray;  // ALM1LED: red or gray
    Rgb Output1 = colour::kGray;     // O1LED: lime or gray
    Rgb Output2 = colour::kGray;     // O2LED
    Rgb AutoTune = colour::kGray;    // ATLED
    Rgb DegC = colour::kGray;        // yellow or gray
    Rgb DegF = colour::kGray;
};

// Security group of the parameter panel (model C).
struct SecurityDisplay {
    bool LevelEnabled = false;  // SLevel enabled: some level key is enabled
    bool ValuesShown = true;    // false while a level-key write is under way: SLevel and the key lists keep
                                // what they show
    int LevelItem = 0;          // SLevel: 0 Unlock All, 1 Read All SV/AT, 2 PV/SV, 3 All Lock
    std::array<int, 3> KeyStates{};  // Pass1..Pass3: 0 Disable, 1 Enable
};

// Calibration values of the PV tuning box (service mode). Texts are empty until first read.
struct CalibrationDisplay {
    int OutputType1Item = -1;  // list item; -1 or a value outside the list selects nothing
    int OutputType2Item = -1;
    std::string RTDOfs;
    std::string RTDGain;
    std::string TCOfs;
    std::string TCGain;
    std::string ColdJ;
    std::string mVOfs;
    std::string mVGain;

    friend bool operator==(const CalibrationDisplay&, const CalibrationDisplay&) = default;
};

}  // namespace tx
