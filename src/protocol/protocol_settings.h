#pragma once
// The protocol dialog's manual settings without widgets: what the dialog shows for a settings word, which
// COM port it preselects, and what OK does to the shared state and the settings file.
#include <array>
#include <cstdint>
#include <string>

#include "core/app_state.h"

namespace tx {

class Prompter;

// Items of the dialog's radio groups, index 0 first; an item's index is its field value in the settings word.
inline constexpr std::array<const char*, 5> kBaudItems = {"2400bps", "4800bps", "9600bps", "19200bps", "38400bps"};
inline constexpr std::array<const char*, 3> kParityItems = {"None", "Even", "Odd"};
inline constexpr std::array<const char*, 2> kDataLengthItems = {"7 Bits", "8 Bits"};
inline constexpr std::array<const char*, 2> kStopBitItems = {"1 Bit", "2 Bits"};
inline constexpr std::array<const char*, 2> kFormatItems = {"ASCII", "RTU"};
inline constexpr int kAsciiFormat = 0;
inline constexpr int kRtuFormat = 1;
inline constexpr int kEightBitsIndex = 1;

// The dialog offers COM1 to COM12.
inline constexpr int kFirstDialogPort = 1;
inline constexpr int kLastDialogPort = 12;

struct LineSelections {
    int BaudIndex = 0;
    int ParityIndex = 0;
    int DataIndex = 0;
    int StopIndex = 0;
    int FormatIndex = 0;
};

// What a freshly opened dialog shows for the word.
struct ProtocolShowPlan {
    // The word's fields; a value beyond its group (a hand-edited file) selects the group's last item.
    LineSelections Line;
    // The word's port when it is present, else the lowest present port from 1 to 12, else 0.
    int Port = 0;
    // No port from 1 to 12 is present: "No COM Port Exist", and no COM button is selected.
    bool NoPortExists = false;
};

ProtocolShowPlan PlanProtocolShow(std::int32_t word, const std::array<bool, kPortCount>& portPresent);

enum class ConfirmResult { Unchanged, Saved, NotSaved };

// OK: the word of state.CommSettings.PortNumber and the selections. When it differs from CommSettingsWord, or
// no settings file was read at the last activation, it becomes CommSettingsWord and is written to the file;
// a file that cannot be written is reported through the prompter and the new word stays in memory.
ConfirmResult ConfirmProtocolSettings(AppState& state, const LineSelections& line, const std::string& settingsPath,
                                      Prompter& prompter);

}  // namespace tx
