#pragma once
// The level keys of a model C device: opening and closing a key list of the security group, and what the
// password dialog's entry becomes. The key goes out as one queued single write; the device decides from
// it, and its new state is read back after the echo.
//
// The dialog asks for the key of the device that was selected when it opened (its slot and address) and
// for the register named then: should the selection or the slot's address change before it closes, the
// key is sent to nobody.
#include <optional>
#include <string>
#include <string_view>

#include "monitor/monitor_state.h"

namespace tx {

inline constexpr int kLevelKeyDigits = 4;
inline constexpr int kLevelKeyCount = 3;

// What the dialog's entry box keeps of an edited text: the text in upper case, or nothing at all as soon
// as one character is not 0-9 or A-F (lower-case letters count as their upper-case ones).
std::string FilterKeyEntry(std::string_view text);

// The word a key of four hexadecimal digits d1 d2 d3 d4 is sent as: (d1 d2) * 256 + (d3 d4). Nothing for
// any other text.
std::optional<int> KeyWord(std::string_view text);

class LevelKeyChange {
public:
    // Pass3DropDown: a key list opened; the security display holds still until the change is over.
    static void OpenList(MonitorState& state);
    // Pass1CloseUp of the list of `level` (1..3) with `index` chosen (0 Disable, 1 Enable). True when the
    // index differs from the remembered state: WriteRegister is that level's key register and the
    // password dialog is to be shown. An unchanged choice does nothing else.
    static bool CloseList(MonitorState& state, int level, int index);

    // The password dialog is shown for the selected device and WriteRegister. False, with nothing
    // changed, when it is shown already (the first target stays) or no device is selected.
    bool DialogShown(const MonitorState& state);
    // The dialog closed with `text` in its box. True when the key write was queued (WriteRegister,
    // WriteValue, WritePending, LevelKeyWrite); otherwise nothing is sent and LevelKeyWrite is cleared.
    bool DialogClosed(MonitorState& state, std::string_view text);
    bool DialogOpen() const { return target_.has_value(); }

private:
    struct Target {
        int Slot = kNoSlot;
        int Address = 0;
        int Register = 0;
    };
    std::optional<Target> target_;
};

}  // namespace tx
