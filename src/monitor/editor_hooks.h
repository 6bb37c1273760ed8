#pragma once
// What the monitor engine calls back in the editors (parameter transfers, ramp/soak transfers, parameter
// block decoding). The editors never send anything: they set the engine's request fields and the engine
// calls these hooks as answers arrive.
//
// The defaults keep the engine safe when no editor is attached: a stream is counted and ends after its
// 256 answers, a download or ramp/soak write with nothing to write ends at once, and the parameter block
// is read but not decoded.
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

// Why the engine ended a ramp/soak transfer before its end.
enum class TransferStop {
    SlotOff,           // the selected slot was switched off, by the operator or after its time-outs
    SelectionChanged,  // another slot was selected
    AddressChanged,    // the selected slot's address was changed
    Refused,           // the parameter upload that a ramp/soak read begins with was dropped after exceptions
    MonitorStopped,    // the monitor window closed, or was shown anew
};

class EditorHooks {
public:
    virtual ~EditorHooks() = default;

    // One good answer of the parameter upload stream: the image byte `content` at `offset`. Counts
    // UploadCount; at the 256th answer clears UploadRunning and completes the image.
    virtual void StoreUploadByte(MonitorState& state, int offset, int content);
    // One good answer of the ramp/soak memory stream. Counts RampReadCount; at the 256th answer clears
    // RampReadRunning and completes the ramp/soak block.
    virtual void StoreRampByte(MonitorState& state, int offset, int content);

    // Before each request while DownloadRunning: prepares item DownloadIndex (WriteRegister, WriteValue and
    // WritePending, or only UnlockPending), or ends the download.
    virtual void BuildDownloadStep(MonitorState& state);
    // After each echoed download write, and after each broadcast item that ended in silence.
    virtual void DownloadStepDone(MonitorState& state);

    // Before each request while RampWriteRunning: prepares item RampWriteCount.
    virtual void BuildRampWriteStep(MonitorState& state);
    // After each echoed ramp/soak write.
    virtual void RampWriteStepDone(MonitorState& state);
    // The engine has cleared the flags of a ramp/soak read or write that had not ended.
    virtual void RampTransferStopped(MonitorState& /*state*/, TransferStop /*why*/) {}

    // A good answer to a parameter block read (poll steps 10 to 19); AnswerWords hold its words.
    virtual void DecodeParameterBlock(MonitorState& state, MonitorView& view);
};

}  // namespace tx
