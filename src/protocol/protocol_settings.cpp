/*
 * Turns a settings word into what the opened dialog shows and picks the COM port to preselect. On
 * OK it composes a word from the chosen port and selections, keeps it in the shared state and
 * writes it to the settings file.
 */
#include "protocol/protocol_settings.h"

#include <algorithm>

#include "core/comm_settings.h"
#include "core/message_texts.h"
#include "core/prompter.h"
#include "core/save_target.h"
#include "core/settings_file.h"

namespace tx {

namespace {

// A radio group shown an index past its items selects its last one.
template <std::size_t N>
int ItemIndexFor(int field, const std::array<const char*, N>& items) {
    // With the five baud items, a field of 6 gives min(6, 4) = 4, which is the last item.
    return std::min(field, static_cast<int>(items.size()) - 1);
}

bool IsPresent(const std::array<bool, kPortCount>& portPresent, int port) {
    return port >= kFirstDialogPort && port <= kLastDialogPort && portPresent[static_cast<std::size_t>(port)];
}

}  // namespace

ProtocolShowPlan PlanProtocolShow(std::int32_t word, const std::array<bool, kPortCount>& portPresent) {
    ProtocolShowPlan plan;
    // Bit 7 is the format, bit 0 the stop bits, bits 4 to 6 the baud, bits 2 and 3 the parity and
    // bit 1 the data length; word 0x35 gives ASCII, stop 1, baud 3, parity 1 and data 0.
    plan.Line.FormatIndex = (word & 0x80) != 0 ? kRtuFormat : kAsciiFormat;
    plan.Line.StopIndex = word & 1;
    plan.Line.BaudIndex = ItemIndexFor((word >> 4) & 7, kBaudItems);
    plan.Line.ParityIndex = ItemIndexFor((word >> 2) & 3, kParityItems);
    plan.Line.DataIndex = (word >> 1) & 1;

    // The port sits from bit 8 up, so 0x0235 names port 2; a value outside 1 to 12, or a port not
    // present, falls through to the search for the lowest present one.
    int port = word >> 8;
    if (!IsPresent(portPresent, port)) {
        port = kFirstDialogPort;
        while (port <= kLastDialogPort && !IsPresent(portPresent, port)) ++port;
    }
    if (port > kLastDialogPort) {
        plan.Port = 0;
        plan.NoPortExists = true;
    } else {
        plan.Port = port;
    }
    return plan;
}

ConfirmResult ConfirmProtocolSettings(AppState& state, const LineSelections& line, const std::string& settingsPath,
                                      Prompter& prompter) {
    const std::int32_t word = ComposeCommSettingsWord(state.CommSettings.PortNumber, line.BaudIndex,
                                                      line.ParityIndex, line.DataIndex, line.StopIndex,
                                                      line.FormatIndex);
    if (word == state.CommSettingsWord && state.SettingsFileFound) return ConfirmResult::Unchanged;
    state.CommSettingsWord = word;
    // UnsavedSettingsChosen is true exactly when the write fails; the new word is already in
    // memory either way.
    state.UnsavedSettingsChosen = !SaveSettingsWord(settingsPath, word);
    if (!state.UnsavedSettingsChosen) return ConfirmResult::Saved;
    // A device or named pipe of that name is said to be one, rather than called a full disc.
    const std::string refusal = SaveTargetRefusal(settingsPath);
    prompter.ShowMessage(refusal.empty() ? std::string(msg::kDataCanNotSave) : refusal);
    return ConfirmResult::NotSaved;
}

}  // namespace tx
