#pragma once
// The one way the editors reach the bus: they hand the monitor engine a request and are told its end.
//
// A request belongs to its owner (an editor, or the engine's own level check) and concerns the selected
// device, or for a transfer aimed at a slot, that slot's device. It ends exactly once, and its listener is told how:
//   Done       the device confirmed it (a write's echo; every item of a transfer)
//   Refused    the device refused it after the repeats (its exception text; for a transfer also the item
//              and how many of how many had been written)
//   NoAnswer   the device stopped answering (its slot went off after its time-outs)
//   Cancelled  it was given up before its end (the selection or the address changed, the slot was
//              switched off, the monitor closed, the port was lost, or the owner withdrew it), and why
// A request of one owner never takes over another owner's; a second write of the same owner to the same
// register replaces the value of the one still waiting, as the panel expects.
#include <array>
#include <optional>
#include <string>

#include "device/device_roster.h"
#include "device/model_code.h"

namespace tx {

enum class RequestOwner { Panel, Command, LevelKey, LevelCheck, ParameterTransfer, RampTransfer };

enum class RequestEnd { Done, Refused, NoAnswer, Cancelled };

struct RequestEnding {
    RequestEnd End = RequestEnd::Done;
    std::string Reason;  // Refused: the device's reason; NoAnswer and Cancelled: what happened, in words
    // Transfers: the items (or stream answers) done, and how many there are; 0 of 0 for a single write.
    int Done = 0;
    int Of = 0;
    int Register = 0;  // a single write's register
};

class RequestListener {
public:
    virtual ~RequestListener() = default;
    virtual void RequestEnded(RequestOwner owner, const RequestEnding& ending) = 0;
};

// A single write to the selected device. Register kUnlockOnly: only the unlock write goes out.
inline constexpr int kUnlockOnly = -1;
struct WriteRequest {
    int Register = 0;
    int Value = 0;
    bool Unlock = false;    // the unlock write goes first (a protected register)
    bool LevelKey = false;  // a level key or the lock of model C: the device is identified again after it
};

enum class TransferKind {
    Upload,     // the parameter memory stream, 256 answers
    Download,   // the client's items, written one by one to the selected device
    Broadcast,  // the same items to bus address 0, every controller on the line
    RampRead,   // the parameter memory stream, then the ramp/soak memory stream: 512 answers
    RampWrite,  // the client's items, written one by one to the selected device
};

// One item of a download or ramp/soak write.
struct TransferItem {
    int Register = 0;
    int Value = 0;
    bool Unlock = false;  // through the parameter memory: an unlock write before the item
};

// What a transfer asks of its owner while it runs.
class TransferClient {
public:
    virtual ~TransferClient() = default;
    // A stream answer: byte `content` at `offset` of the parameter memory (ramp: false) or of the ramp/soak
    // memory (ramp: true).
    virtual void StreamByte(bool /*ramp*/, int /*offset*/, int /*content*/) {}
    // The number of items a write transfer has for a device of `model`, item `index` of them, and the
    // index that follows `index` once it is written (the download plan skips what the device lacks).
    virtual int ItemCount(ModelCode /*model*/) { return 0; }
    virtual TransferItem Item(int /*index*/) { return {}; }
    virtual int NextItem(int index) { return index + 1; }
    // Progress while it runs: `done` of `of` items or stream answers.
    virtual void TransferProgress(int /*done*/, int /*of*/) {}
};

class EditorHooks;

class EngineRequests {
public:
    virtual ~EngineRequests() = default;

    // Queues a single write to the selected device. False (nothing queued, nothing told) when no device of a
    // known model is selected on a running monitor.
    virtual bool QueueWrite(RequestOwner owner, const WriteRequest& write, RequestListener* listener) = 0;
    // Starts a transfer with the selected device. False when no device of a known model is selected on a
    // running monitor, or another transfer runs.
    virtual bool StartTransfer(RequestOwner owner, TransferKind kind, TransferClient& client,
                               RequestListener* listener) = 0;
    // Starts a write transfer (Download or RampWrite) with the device of `slot`, selected or not: its own
    // address, its model's items. Ends like any transfer; besides, the slot's switching off or address
    // change ends it, and so does a change of the selection. False when `slot` holds no connected device
    // of a known model on a running monitor, `kind` is not a write to one device, or another transfer runs.
    virtual bool StartTransferTo(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                                 RequestListener* listener) = 0;
    // Ends every request of `owner` as cancelled, with `why`.
    virtual void CancelRequests(RequestOwner owner, const std::string& why) = 0;

    // What runs: the transfer's kind, if any; whether a write of `owner` waits or is on the wire.
    virtual std::optional<TransferKind> RunningTransfer() const = 0;
    virtual bool WriteWaiting(RequestOwner owner) const = 0;

    // --- what the editors ask of the poll cycle and its display, besides requests ---
    // The selected device's parameters are read again at the end of the pass.
    virtual void ReadParametersAgain() = 0;
    // Model C's decimal point list: the selected device's values are shown with `places` decimals.
    virtual void ShowDecimalPoint(int places) = 0;
    // A key list of the security group is open, or a key is being sent: the shown values stay as they are.
    virtual void HoldSecurityValues(bool hold) = 0;
    // The operator chose level `item` of the security group (0 Unlock All .. 3 All Lock) for the selected
    // device: at its next security read the level check asks for that level's key or locks it, if the
    // device is not at that level then. Ignored unless the shown level is the selected device's own.
    virtual void ChooseSecurityLevel(int item) = 0;
    // The service mode (calibration reads after the parameter block) on or off.
    virtual void SetServiceMode(bool on) = 0;
    virtual bool ServiceModeOn() const = 0;

    // --- what the editors read, and the call-back of the parameter block ---
    // The devices under watch.
    virtual DeviceRoster& Devices() = 0;
    // The parameter block's answers go to `hooks` (nullptr: decoded by nobody).
    virtual void SetEditorHooks(EditorHooks* hooks) = 0;
};

// The poll steps that read the selected device's parameter block.
inline constexpr int kStepParameterFirst = 10;
inline constexpr int kStepParameterLast = 14;

// A good answer to one read of the selected device's parameter block.
struct ParameterBlockAnswer {
    int Step = kStepParameterFirst;  // kStepParameterFirst..kStepParameterLast
    int Register = 0;                // the first register read
    std::array<int, 8> Words{};      // each 0..65535; only the first WordCount are valid
    int WordCount = 0;
    bool ServiceMode = false;  // the calibration block follows the parameter block
};

// What the monitor engine calls back in the parameter editor as the poll cycle reads. The default decodes
// nothing, which keeps the engine safe when no editor is attached.
class EditorHooks {
public:
    virtual ~EditorHooks() = default;
    // `device` is the selected one, whose block it is. True after the block's last step, once the panel
    // is complete: the engine then shows the parameter panel.
    virtual bool DecodeParameterBlock(const ParameterBlockAnswer& /*answer*/, DeviceSlot& /*device*/) {
        return false;
    }
};

// The caption of a transfer, for the paused slots and the end texts: "upload", "download", ...
const char* TransferName(TransferKind kind);

}  // namespace tx
