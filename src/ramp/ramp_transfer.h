#pragma once
// Reading a ramp/soak program from the monitor's selected device and writing one into it, as requests of
// the monitor engine: the transfer starts them, serves their bytes and items, and is told their end.
//
// Read: the parameter memory (its bytes 231 to 255 hold the pattern items), then the 256-byte ramp/soak
// memory; progress 0 to 1000 over the 512 answers. Write: 153 single writes from 0x4767 upwards.
#include <array>
#include <cstdint>
#include <string>

#include "device/access_registers.h"
#include "monitor/engine_requests.h"
#include "device/ramp_program.h"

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

class RampTransfer : public TransferClient, public RequestListener {
public:
    // `state` is the monitor engine's, read to see which device is selected.
    RampTransfer(EngineRequests& requests, const DeviceRoster& state) : requests_(requests), state_(state) {}
    ~RampTransfer() override;
    RampTransfer(const RampTransfer&) = delete;
    RampTransfer& operator=(const RampTransfer&) = delete;

    void SetListener(RampTransferListener* listener) { listener_ = listener; }

    // Each starts the transfer and returns an empty text, or returns why it cannot start now (no model B or
    // C device selected on a running monitor, or another transfer runs).
    std::string StartRead();
    std::string StartWrite(const RampSoakProgram& program);

    bool Running() const { return running_ != Kind::None; }
    // The device that Read Setting and Write would reach now, in words for the editor's device line.
    std::string TargetText() const;
    const RampSoakBlock& Block() const { return block_; }

    // --- the engine: TransferClient and RequestListener ---
    void StreamByte(bool ramp, int offset, int content) override;
    int ItemCount(ModelCode /*model*/) override { return kRampWriteItems; }
    TransferItem Item(int index) override;
    void TransferProgress(int done, int of) override;
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override;

private:
    enum class Kind { None, Read, Write };

    std::string Start(Kind kind);

    EngineRequests& requests_;
    const DeviceRoster& state_;
    RampTransferListener* listener_ = nullptr;
    Kind running_ = Kind::None;
    std::array<std::uint8_t, kImageMemoryBytes> parameterMemory_{};  // as the read's upload brought it
    RampSoakBlock block_;
    RampSoakProgram writing_;  // the program as it was when the write began
    ModelCode model_ = kModelUnknown;
    int firmware_ = 0;
};

}  // namespace tx
