#pragma once
// One simulated controller: its register image, the rules by which it answers reads and writes, the
// parameter-memory and ramp/soak-memory streams, its security (model C) and its process. Not thread
// safe: the bus serialises every call.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/device_description.h"
#include "sim/process_model.h"
#include "sim/ramp_runner.h"
#include "sim/register_layout.h"
#include "sim/security_state.h"

namespace tx::sim {

// Exception codes the controllers answer with.
inline constexpr int kIllegalFunction = 1;
inline constexpr int kIllegalAddress = 2;  // a register the model does not have (or cannot be read/written)
inline constexpr int kIllegalData = 3;     // a value the register refuses
inline constexpr int kIllegalCommand = 4;  // refused now: protected without unlock, or the security level
inline constexpr int kTooFewData = 12;
inline constexpr int kTooManyData = 13;

struct ControllerReply {
    bool Answer = false;             // false: the controller stays silent (broadcast)
    std::vector<std::uint8_t> Pdu;   // function byte and data, without address and check
    bool SyncFollowing = false;      // the controllers after this one take its settings
};

class ControllerModel {
public:
    ControllerModel(const DeviceSpec& spec, std::uint16_t unlockCode, std::int64_t nowMs);

    char Model() const { return layout_->Model; }
    const LineSettings& Line() const { return line_; }
    void SetLine(const LineSettings& line) { line_ = line; }
    int DelayMs() const { return delayMs_; }
    // Whether the request addressed to it that has just arrived is answered (every=N, answers=N); counts it.
    bool TakesTurn();

    // One request addressed to this controller (or broadcast): function and the bytes after it.
    ControllerReply Handle(int function, const std::uint8_t* data, int dataCount, bool broadcast,
                           std::int64_t nowMs);

    // Moves the process, program and auto-tuning on to nowMs.
    void Advance(std::int64_t nowMs);

    // For tests and the demo. Peek gives what a read would answer now, without moving a stream on and
    // without the access rules; Poke stores a value without the rules (registers that hold a value only).
    std::optional<std::uint16_t> Peek(std::uint16_t reg) const;
    bool Poke(std::uint16_t reg, std::uint16_t value);
    void SetInputFault(int code) { inputFault_ = code & 0xFF; }
    int InputFault() const { return inputFault_; }
    const SecurityState& Security() const { return security_; }
    std::uint8_t MemoryByte(int index) const;
    std::uint8_t RampMemoryByte(int index) const;

private:
    ControllerReply ReadBlock(int function, int reg, int count);
    ControllerReply Identify(int reg, int count) const;
    ControllerReply Write(int reg, std::uint16_t value);
    bool Accepts(const RegisterDef& def, std::uint16_t value) const;
    void Apply(const RegisterDef& def, std::uint16_t value, ControllerReply& reply);
    void Store(std::uint16_t reg, std::uint16_t value);
    std::uint16_t ReadValue(const RegisterDef& def) const;
    std::uint16_t StoredValue(std::uint16_t reg) const;
    int SignedStored(std::uint16_t reg) const;
    void WriteMemoryByte(int index, std::uint8_t byte);
    void RestoreDefaults();
    std::uint8_t LampByte() const;
    bool AlarmOn(int alarm) const;
    int Pv() const;
    int EffectiveSetValue() const;
    RampProgram Program() const;
    ProcessInputs Inputs() const;
    void FollowRunState();

    const ModelLayout* layout_;
    std::uint16_t unlockCode_;
    LineSettings line_;
    int delayMs_;
    int answerEvery_;
    int answerLimit_;
    int requestsSeen_ = 0;
    int answersGiven_ = 0;
    int inputFault_;
    SecurityState security_;
    std::vector<std::uint16_t> values_;  // parallel to layout_->Registers
    std::array<std::uint8_t, kMemorySize> memory_{};  // parameter memory bytes no register mirrors
    std::array<std::int16_t, kMemorySize> memoryLink_{};  // index into layout_->MemoryLinks, or -1
    int memoryIndex_ = 0;
    int rampIndex_ = 0;
    bool unlockArmed_ = false;
    int manualOut1_ = 0;
    int manualOut2_ = 0;
    std::int64_t autoTuneLeftMs_ = 0;
    std::int64_t lastMs_;
    ProcessModel process_;
    RampRunner runner_;
};

}  // namespace tx::sim
