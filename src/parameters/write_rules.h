#pragma once
// How an operator's change in the parameter panel becomes one single-register write: the list rules and
// the entry rules, computed from the selected device's model, its communication write switch and its
// input type. The result is handed to the monitor engine as a request; the engine sends it.
#include <optional>
#include <string>
#include <string_view>

#include "device/model_code.h"
#include "device/parameter_controls.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_view.h"

namespace tx {

// What the rules need to know of the selected device.
struct WriteContext {
    ModelCode Model = kModelUnknown;
    int ComWriteEnabled = 0;  // 1: the device accepts writes over the bus
    int InputType = 0;        // from the parameter buffer: temperature sensors below 13, linear inputs above
};

// What the panel says beside an entry it refuses.
inline constexpr char kEntryNotANumber[] = "not a number";
inline constexpr char kEntryOutOfRange[] = "out of range";

struct WriteDecision {
    std::optional<int> Register;  // with Value: the single write to queue
    int Value = 0;                // the 16-bit word, 0..65535
    bool Unlock = false;          // the unlock write goes first (set even when nothing else is sent)
    bool WantParameterRead = false;
    std::optional<int> DecimalPoint;  // model C: the slot's new display resolution, nothing sent
    std::string ErrorText;            // for the error line; empty when nothing is shown
    std::string EntryNote;            // why the panel refused an entry, shown beside its box; empty: none

    friend bool operator==(const WriteDecision&, const WriteDecision&) = default;
};

// The PV offset and the calibration values need the unlock write before them.
bool NeedsUnlock(Control control);

// A list choice of item `index` (LockStatus "Not SV" goes out as 11). Lists are silently not sent while the
// device's communication write is disabled, except ComWrite itself.
WriteDecision ListChoiceRule(const WriteContext& device, Control control, int index);

// Enter in an entry box with `text`: parsed with one implied decimal (two for Coeff) and scaled by the box's
// class. Unreadable text ("not a number"), or a value that does not fit the register's 16 bits ("out of
// range"), sends nothing, says so in EntryNote, and asks for a fresh read that restores the box. PDOffset
// takes no entry.
WriteDecision EntryRule(const WriteContext& device, Control control, std::string_view text);

// Hands the decision to the engine: the write (or the unlock alone) as a request of `owner`, told to
// `listener` when it ends (a second write of the owner to the same register replaces one still waiting), a
// fresh read of the parameters, model C's decimal point; and shows the error line text.
void ApplyWriteDecision(const WriteDecision& decision, RequestOwner owner, EngineRequests& requests,
                        RequestListener* listener, MonitorView& view);

}  // namespace tx
