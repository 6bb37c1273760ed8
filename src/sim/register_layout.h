#pragma once
// Which holding registers each controller model has, their factory values, the values each accepts,
// and the registers with a behaviour of their own (process values, streams, commands, security).
#include <array>
#include <cstdint>
#include <vector>

namespace tx::sim {

enum class Access : std::uint8_t { ReadWrite, ReadOnly, WriteOnly };

enum class Role : std::uint8_t {
    Stored,            // an ordinary parameter: holds what was written, within Min..Max
    ProcessValue,      // PV, or the input-fault marker 0x80xx
    Out1Level,         // output levels in tenths of % (models B, C); writes set the manual level
    Out2Level,
    Out1Percent,       // model A: output 1 in whole % (read only)
    ManualOut1Percent, // model A: output 1 level in whole %; writes set the manual level
    StatusByte,        // bit 0 mirrors the communication write switch; model A bit 2 the cooling output,
                       // models B and C bit 5 a running program
    FirmwareUnlock,    // reads the firmware version; a write must carry the unlock code
    LampByte,
    FlagByte,
    PvStatus,          // model A: input status code
    ColdJunction,
    Voltage,
    AutoTune,          // 1 starts auto-tuning, which ends by itself
    ProgramRunning,
    ProgramSv,
    ProgramSecondsLeft,
    ProgramMinutesLeft,
    ProgramStep,
    ProgramPattern,
    LockCode,          // models B and C: 0 normal, 1 lock all, 11 all but SV
    MemoryStream,      // reads (index, byte) of the parameter memory; a write stores one byte
    RampStream,        // reads (index, byte) of the ramp/soak memory
    RestoreDefault,    // command, value = unlock code
    ClearAdjust,       // command, value = unlock code
    CommSettings,      // address and line settings, taken after the echo
    SyncCommand,       // 1: following controllers take these settings with consecutive addresses
    SecurityState,     // model C: key enable bits 0-2, security level bits 3-6
    LevelEntry,        // model C: 0x106B-0x106D, a level key moves the security level
    KeyToggle,         // model C: 0x106E-0x1070, a level key switches that key on or off
};

struct RegisterDef {
    std::uint16_t Reg = 0;
    std::uint16_t Initial = 0;
    std::int32_t Min = 0;  // a negative Min means the register is signed
    std::int32_t Max = 0xFFFF;
    Access Mode = Access::ReadWrite;
    bool Protected = false;  // a write needs the unlock code written just before
    Role Kind = Role::Stored;
};

// A parameter-memory byte (or big-endian word) that is the image of a register.
struct MemoryLink {
    std::uint16_t Reg = 0;
    int Offset = 0;
    int Width = 1;  // 1: the register's low byte; 2: its word, high byte first
};

// Registers that the process simulation and the rules need by meaning; 0 where the model has none.
struct NamedRegisters {
    std::uint16_t Sv = 0x4701;
    std::uint16_t RangeHigh = 0, RangeLow = 0;  // the set value must lie between them
    std::uint16_t InputType = 0, ControlMethod = 0, RunState = 0, Unit = 0, OutputMode = 0;
    std::uint16_t Out1Kind = 0, Out2Kind = 0, ComWrite = 0, StatusByte = 0, PvOffset = 0, AutoTune = 0;
    std::array<std::uint16_t, 3> AlarmMode{}, AlarmUp{}, AlarmDown{};
    std::vector<std::uint16_t> Adjustments;  // cleared by the clear-adjustment command
};

inline constexpr std::uint16_t kIdentificationRegister = 0x0012;
inline constexpr int kIdentificationWords = 3;
inline constexpr std::uint16_t kRampStartRegister = 0x4767;
inline constexpr std::uint16_t kRampStepRegister = 0x4780;  // set value of step k at + 2k, minutes at + 2k + 1
inline constexpr int kPatternCount = 8;
inline constexpr int kStepsPerPattern = 8;
inline constexpr int kStepCount = kPatternCount * kStepsPerPattern;
inline constexpr int kMemorySize = 256;

struct ModelLayout {
    char Model = 'B';
    std::uint16_t FirmwareVersion = 0;
    std::vector<RegisterDef> Registers;  // ascending by register
    NamedRegisters Named;
    std::vector<MemoryLink> MemoryLinks;
    bool HasRampSoak = false;
};

// The layout of model 'A', 'B' or 'C' (any other letter gives model B's).
const ModelLayout& LayoutOf(char model);

// The register's definition, or nullptr when the model does not have it.
const RegisterDef* FindRegister(const ModelLayout& layout, std::uint16_t reg);
// Its position in layout.Registers (for parallel value arrays), or -1.
int RegisterIndex(const ModelLayout& layout, std::uint16_t reg);

}  // namespace tx::sim
