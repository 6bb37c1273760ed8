#pragma once
// The level keys of a model C device: opening and closing a key list of the security group, and what the
// password dialog's entry becomes. The key goes out as one queued single write; the device decides from
// it, and its new state is read back after the echo.
//
// The dialog asks for the key of the device that was selected when it opened (its slot and address) and
// for the register named then: should the selection or the slot's address change before it closes, the
// key is sent to nobody.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/engine_requests.h"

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
    // Pass1CloseUp of the list of `level` (1..3) with `index` chosen (0 Disable, 1 Enable). When the index
    // differs from the remembered state: that level's key register, for which the password dialog is to be
    // shown. An unchanged choice gives nothing.
    static std::optional<int> CloseList(std::array<int, 3>& keyStates, int level, int index);

    // The password dialog is shown for the selected device and `keyRegister`. False, with nothing
    // changed, when it is shown already (the first target stays) or no device is selected.
    bool DialogShown(const DeviceRoster& state, int keyRegister);
    // The dialog closed with `text` in its box: the key write to queue, for the device the dialog was shown
    // for; nothing when the text is no key or that device is no longer the selected one at its address.
    std::optional<WriteRequest> DialogClosed(const DeviceRoster& state, std::string_view text);
    bool DialogOpen() const { return target_.has_value(); }
    // The key register the open dialog asks for.
    std::optional<int> DialogRegister() const {
        return target_ ? std::optional<int>(target_->Register) : std::nullopt;
    }

private:
    struct Target {
        int Slot = kNoSlot;
        int Address = 0;
        int Register = 0;
    };
    std::optional<Target> target_;
};

}  // namespace tx
