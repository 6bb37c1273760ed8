#pragma once
// Reading a ramp/soak program from the monitor's selected device and writing one into it. The transfer
// never sends anything: it sets the monitor engine's request fields and serves the engine's ramp/soak
// call-backs, passing every other call-back on to the hooks that were in use before it (the parameter
// panel's), so the parameter upload that a read begins with still fills the parameter image.
//
// Read: the parameter memory (its bytes 231 to 255 hold the pattern items), then the 256-byte ramp/soak
// memory; progress 0 to 1000 over the 512 answers. Write: 153 single writes from 0x4767 upwards.
#include <array>
#include <cstdint>
#include <string>

#include "monitor/editor_hooks.h"
#include "monitor/monitor_engine.h"
#include "ramp/ramp_program.h"

namespace tx {

// What a transfer tells the editor that started it.
class RampTransferListener {
public:
    virtual ~RampTransferListener() = default;
    virtual void ShowTransferProgress(int bar) = 0;  // 0..1000
    virtual void ProgramRead(const RampSoakProgram& program) = 0;
    virtual void ProgramWritten() = 0;
    // The transfer ended before its end; `outcome` says so and why, for the operator.
    virtual void TransferStopped(const std::string& outcome) = 0;
};

inline constexpr int kRampProgressFull = 1000;

class RampTransfer : public EditorHooks {
public:
    // Serves the engine's call-backs from now on, until destroyed; the engine must outlive it.
    explicit RampTransfer(MonitorEngine& engine);
    ~RampTransfer() override;
    RampTransfer(const RampTransfer&) = delete;
    RampTransfer& operator=(const RampTransfer&) = delete;

    void SetListener(RampTransferListener* listener) { listener_ = listener; }

    // Each starts the transfer and returns an empty text, or returns why it cannot start now (no model B or
    // C device selected on a running monitor, or another transfer or write still pending).
    std::string StartRead();
    std::string StartWrite(const RampSoakProgram& program);

    bool Running() const { return running_ != Kind::None; }
    const RampSoakBlock& Block() const { return block_; }

    // --- EditorHooks ---
    void StoreUploadByte(MonitorState& state, int offset, int content) override;
    void StoreRampByte(MonitorState& state, int offset, int content) override;
    void BuildDownloadStep(MonitorState& state) override { inner_.BuildDownloadStep(state); }
    void DownloadStepDone(MonitorState& state) override { inner_.DownloadStepDone(state); }
    void BuildRampWriteStep(MonitorState& state) override;
    void RampWriteStepDone(MonitorState& state) override;
    void RampTransferStopped(MonitorState& state, TransferStop why) override;
    void DecodeParameterBlock(MonitorState& state, MonitorView& view) override {
        inner_.DecodeParameterBlock(state, view);
    }

private:
    enum class Kind { None, Read, Write };

    std::string RefusalText() const;
    const DeviceSlot& Selected() const { return SlotAt(engine_.State(), engine_.State().SelectedSlot); }
    void Progress(int bar);

    MonitorEngine& engine_;
    EditorHooks& inner_;
    RampTransferListener* listener_ = nullptr;
    Kind running_ = Kind::None;
    std::array<std::uint8_t, kImageMemoryBytes> parameterMemory_{};  // as the read's upload brought it
    RampSoakBlock block_;
    RampSoakProgram writing_;  // the program as it was when the write began
};

}  // namespace tx
