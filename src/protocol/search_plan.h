#pragma once
// What the automatic search decides, without widgets: the combination of line settings as one number
// (ComboIndex), the presets that fix some of them, the address ranges, the order and count of the probes,
// the texts of the search panel, and the rules that keep the presets consistent.
#include <array>
#include <string>

#include "core/comm_settings.h"
#include "device/bus_address.h"
#include "link/com_port.h"
#include "protocol/protocol_settings.h"

namespace tx {

// ComboIndex = baud + 5 x parity + 15 x length + 30 x stop + 60 x framing; 120 or more: all done.
//   baud    0: 9600, 1: 19200, 2: 38400, 3: 4800, 4: 2400
//   parity  0: odd, 1: even, 2: none
//   length  0: 7 data bits, 1: 8 data bits
//   stop    0: 1 stop bit, 1: 2 stop bits
//   framing 0: ASCII, 1: RTU
inline constexpr int kComboCount = 120;
inline constexpr int kBaudDigits = 5;
inline constexpr int kParityDigits = 3;

struct ComboDigits {
    int Baud = 0;
    int Parity = 0;
    int Length = 0;
    int Stop = 0;
    int Framing = 0;

    bool operator==(const ComboDigits&) const = default;
};

int ComboIndexOf(const ComboDigits& digits);
ComboDigits DigitsOf(int comboIndex);

int BaudRateOfDigit(int baudDigit);
// The port's line settings of a combination (parity code 0 none, 1 even, 2 odd).
LineSettings LineSettingsOfCombo(int comboIndex);
bool IsRtuCombo(int comboIndex);
// The settings to open a port with: port number, the combination's line settings and framing.
CommSettings CommSettingsOfCombo(int portNumber, int comboIndex);

// Items of the six preset boxes; item 0 "UNKNOW" leaves the setting to the search, item k is digit k - 1.
inline constexpr const char* kUnknownItem = "UNKNOW";
inline constexpr std::array<const char*, 17> kAddrPresetItems = {
    "UNKNOW",  "01H~10H", "11H~20H", "21H~30H", "31H~40H", "41H~50H", "51H~60H", "61H~70H", "71H~80H",
    "81H~90H", "91H~A0H", "A1H~B0H", "B1H~C0H", "C1H~D0H", "D1H~E0H", "E1H~F0H", "F1H~F7H"};
inline constexpr std::array<const char*, 6> kBaudPresetItems = {"UNKNOW", "9600", "19200", "38400", "4800", "2400"};
inline constexpr std::array<const char*, 3> kLengthPresetItems = {"UNKNOW", "7 BITS", "8 BITS"};
inline constexpr std::array<const char*, 4> kParityPresetItems = {"UNKNOW", "ODD", "EVEN", "NONE"};
inline constexpr std::array<const char*, 3> kStopPresetItems = {"UNKNOW", "1 STOP BIT", "2 STOP BITS"};
inline constexpr std::array<const char*, 3> kProtocolPresetItems = {"UNKNOW", "ASCII", "RTU"};

// Item indices of the six preset boxes (0: "UNKNOW").
struct SearchPresets {
    int Address = 0;
    int Baud = 0;
    int Length = 0;
    int Parity = 0;
    int Stop = 0;
    int Protocol = 0;

    bool operator==(const SearchPresets&) const = default;
};

// None of the five setting presets is "UNKNOW" (the address preset does not count).
bool AllSettingsKnown(const SearchPresets& presets);

struct AddressRange {
    int Low = 1;
    int High = kHighestAddress;
};

// "UNKNOW": 1 to 247; item k: (k - 1) x 16 + 1 to (k - 1) x 16 + 16, never above 247.
AddressRange AddressRangeOf(int addressPreset);

// The number of probes the search makes: each unfixed setting multiplies by its count of values, the
// framing by 3/2 when the data bits are open too (RTU is tried with 8 data bits only), and by 2 when the
// framing is open but the data bits are fixed.
int TotalProbesOf(const SearchPresets& presets);
// The same over any range of addresses (the command-line scan takes one).
int TotalProbesOf(const SearchPresets& presets, const AddressRange& range);

// The first combination: every open setting at its first value.
int FirstComboIndex(const SearchPresets& presets);
// The combination after comboIndex in the search order (120 or more when none is left): the first open
// setting of baud, parity, data bits, stop bits, framing steps on, a fixed one is stepped round again, and
// RTU is tried with 8 data bits only (also when the data bits are fixed at 7 for ASCII).
int NextComboIndex(int comboIndex, const SearchPresets& presets);

// "COM01, 9600,7,E,1,ASCII" for the first combination (an RTU one ends in "  RTU").
std::string FirstComboLabel(int portNumber, int comboIndex);
// Writes a later combination into the label by character position: 7-9 the baud rate's first three
// characters, 13 the data bits, 15 the parity letter, 17 the stop bits, 19-23 "ASCII" or "RTU  ".
void FollowComboLabel(std::string& label, int comboIndex);

// Texts of the search panel.
std::string EstimateText(int totalProbes, int probeCount);  // "Estimate time left : 2  min,,5 sec"
std::string SearchCompletedText(int foundCount);
std::string SearchAbortText(int foundCount);
std::string FoundAddressText(int address);                  // "0AH"
std::string FoundProtocolText(const std::string& comboLabel);  // the label from its 7th character on

// The digits of line settings (a baud rate other than the five reads as 9600; parity code 0 none, 1 even,
// 2 odd, 3 reads as odd).
ComboDigits DigitsOfLine(const LineSettings& line, bool isRtu);

// A chosen result: the five setting presets take its combination; the address preset stays.
SearchPresets PresetsOfCombo(int comboIndex, int addressPreset);

// SET: the manual settings of the dialog from the presets (a preset still at "UNKNOW" keeps the
// dialog's own selection).
LineSelections SelectionsOfPresets(const SearchPresets& presets, const LineSelections& current);

// After a preset box closes: "RTU" forces "8 BITS"; "8 BITS" with "ODD" or "EVEN" forces "1 STOP BIT";
// "7 BITS" with "NONE" forces "2 STOP BITS".
void MakePresetsConsistent(SearchPresets& presets);

// The same rules on settings given as digits (the device change's "after" boxes), where -1 is unknown.
void MakeDigitsConsistent(int framing, int& length, int parity, int& stop);

}  // namespace tx
