/*
 * Turns the text of the password dialog into a key word, and keeps at most one pending dialog
 * target in LevelKeyChange. DialogShown records the target and DialogClosed consumes it whatever
 * the result, so each shown dialog gives at most one write, and a close without a show gives none.
 */
#include "parameters/level_keys.h"

#include <algorithm>

#include "device/register_map.h"

namespace tx {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Only the ASCII letters a to z change.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string FilterKeyEntry(std::string_view text) {
    // Empty text passes this check and comes back empty.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; })) return {};
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

std::optional<int> KeyWord(std::string_view text) {
    // The length is checked first, so three or five valid digits are refused.
    if (text.size() != kLevelKeyDigits) return std::nullopt;
    int word = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        // "1A2F" builds up 1, 26, 418, 6703, which is 0x1A2F.
        word = word * 16 + digit;
    }
    return word;
}

std::optional<int> LevelKeyChange::CloseList(std::array<int, 3>& keyStates, int level, int index) {
    // An out-of-range level or index leaves keyStates untouched.
    if (level < 1 || level > kLevelKeyCount || (index != 0 && index != 1)) return std::nullopt;
    int& remembered = keyStates[static_cast<std::size_t>(level - 1)];
    if (index == remembered) return std::nullopt;
    // The new index is remembered before the dialog has any outcome, so an empty or failed entry
    // still leaves it stored.
    remembered = index;
    return LevelKeyRegister(level);
}

bool LevelKeyChange::DialogShown(const DeviceRoster& state, int keyRegister) {
    if (target_ || !IsConnectedSlot(state, state.SelectedSlot)) return false;
    target_ = Target{state.SelectedSlot, SlotAt(state, state.SelectedSlot).Address, keyRegister};
    return true;
}

std::optional<WriteRequest> LevelKeyChange::DialogClosed(const DeviceRoster& state, std::string_view text) {
    const std::optional<Target> target = target_;
    // The target is cleared before the text is checked, so bad text also ends the pending dialog.
    target_.reset();
    const std::optional<int> key = KeyWord(text);
    const bool sameDevice = target && target->Slot == state.SelectedSlot && IsConnectedSlot(state, target->Slot) &&
                            SlotAt(state, target->Slot).Address == target->Address;
    if (!key || !sameDevice) return std::nullopt;
    return WriteRequest{target->Register, *key, false, true};
}

}  // namespace tx
