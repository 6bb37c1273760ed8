/*
 * Simulates a controller's register map for one of the model layouts. Handle first calls Advance
 * to catch the process, ramp/soak runner and auto-tune up to the request time. It then checks the
 * function and data length and dispatches to Write, ReadBlock or Identify. Register values live in
 * values_, parallel to the layout's register list. A 256-byte memory view is kept partly in
 * memory_ and partly linked through memoryLink_ to registers, so byte and register writes land in
 * the same place. Store applies the side effects of special register roles. FollowRunState must
 * run after anything that changes the run state or control method, so that the program runner
 * starts or stops to match.
 */
#include "sim/controller_model.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace tx::sim {
namespace {

// A read of 1 to 125 words is accepted; 126 gets an illegal-data exception.
constexpr int kMaxReadCount = 125;
// A non-zero write to the auto-tune register counts down 30 s of simulated time, then clears that
// register.
constexpr std::int64_t kAutoTuneMs = 30000;
// Catch-up proceeds in 1 s slices. A 2500 ms gap runs as 1000, 1000 and 500 ms.
constexpr std::int64_t kStepMs = 1000;
// A gap longer than a day simulates only a day; the rest is skipped.
constexpr std::int64_t kMaxCatchUpMs = 24LL * 3600 * 1000;
constexpr std::uint16_t kVoltageReading = 1650;
constexpr std::uint16_t kUnlockedNoKeys = 8 << 3;  // what model B answers at its security register
// Values held in the RunState register.
constexpr int kRun = 1, kStopProgram = 2, kHoldProgram = 3;
// Values held in the ControlMethod register.
constexpr int kMethodOnOff = 1, kMethodManual = 2, kMethodRampSoak = 3;
// LevelEntry and KeyToggle registers are numbered from these bases. For example, register 0x106C
// passes 0x106C - 0x106B = 1 to the security state.
constexpr std::uint16_t kLevelEntryBase = 0x106B;
constexpr std::uint16_t kKeyToggleBase = 0x106E;

// The exception PDU is two bytes: the function with kExceptionFlag set, then the code.
ControllerReply Exception(int function, int code) {
    ControllerReply reply;
    reply.Answer = true;
    reply.Pdu = {static_cast<std::uint8_t>((function | kExceptionFlag) & 0xFF), static_cast<std::uint8_t>(code)};
    return reply;
}

// Words go out high byte first.
void PutWord(std::vector<std::uint8_t>& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word >> 8));
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// Kind 0 maps to heat and 1 to cool; any other value leaves the output unused.
OutputUse UseOfKind(int kind) {
    if (kind == 0) return OutputUse::Heat;
    if (kind == 1) return OutputUse::Cool;
    return OutputUse::None;
}

// Alarm modes in order: disabled, up-down, up, down, reverse up-down, absolute up-down, absolute up,
// absolute down, standby up-down/up/down (the standby is not modelled), hysteresis up/down, CT.
bool AlarmCondition(int mode, int pv, int sv, int up, int down) {
    // Relative modes compare pv with sv plus up or minus down. For mode 1 with sv 1000, up 50 and
    // down 30, pv 1051 or 969 sets the alarm. Modes 5 to 7 and 11 to 12 compare pv with up and
    // down directly. Any mode not listed gives false.
    switch (mode) {
    case 1: case 8: return pv > sv + up || pv < sv - down;
    case 2: case 9: return pv > sv + up;
    case 3: case 10: return pv < sv - down;
    case 4: return pv <= sv + up && pv >= sv - down;
    case 5: return pv > up || pv < down;
    case 6: case 11: return pv > up;
    case 7: case 12: return pv < down;
    default: return false;
    }
}

}  // namespace

// The process simulation is seeded from address and model, so each controller on a bus behaves
// differently but repeats from run to run. answerEvery_ is held at 1 or more because TakesTurn
// takes a modulus by it.
ControllerModel::ControllerModel(const DeviceSpec& spec, std::uint16_t unlockCode, std::int64_t nowMs)
    : layout_(&LayoutOf(spec.Model)),
      unlockCode_(unlockCode),
      line_(spec.Line),
      delayMs_(spec.DelayMs),
      answerEvery_(spec.AnswerEvery < 1 ? 1 : spec.AnswerEvery),
      answerLimit_(spec.AnswerLimit),
      inputFault_(spec.InputFault & 0xFF),
      security_(spec.KeyEnableBits, spec.SecurityLevel, spec.LevelKeys),
      lastMs_(nowMs),
      process_(static_cast<std::uint32_t>(spec.Line.Address) * 2654435761u ^ static_cast<std::uint32_t>(spec.Model),
               spec.Process) {
    // values_[i] always belongs to layout_->Registers[i]. ReadValue and RestoreDefaults rely on
    // that pairing.
    for (const RegisterDef& def : layout_->Registers) values_.push_back(def.Initial);
    // -1 marks a memory byte not linked to any register.
    memoryLink_.fill(-1);
    for (std::size_t i = 0; i < layout_->MemoryLinks.size(); ++i) {
        const MemoryLink& link = layout_->MemoryLinks[i];
        // Link bytes that would fall past kMemorySize are ignored.
        for (int b = 0; b < link.Width && link.Offset + b < kMemorySize; ++b) {
            memoryLink_[static_cast<std::size_t>(link.Offset + b)] = static_cast<std::int16_t>(i);
        }
    }
    if (spec.Memory) {
        // The initial image goes through WriteMemoryByte, so bytes linked to registers are stored
        // there, with Store's role side effects.
        for (int i = 0; i < kMemorySize; ++i) WriteMemoryByte(i, (*spec.Memory)[static_cast<std::size_t>(i)]);
    }
}

ControllerReply ControllerModel::Handle(int function, const std::uint8_t* data, int dataCount, bool broadcast,
                                        std::int64_t nowMs) {
    // Time is advanced before the request, so a read sees the process as of nowMs.
    Advance(nowMs);
    ControllerReply reply;
    if (function != kFunctionRead && function != kFunctionWrite && function != kFunctionIdentify) {
        reply = Exception(function, kIllegalFunction);
    } else if (dataCount != 4) {
        // Every supported request carries exactly four data bytes: a register, then a value or
        // count.
        reply = Exception(function, dataCount < 4 ? kTooFewData : kTooManyData);
    } else {
        const int reg = (data[0] << 8) | data[1];
        const auto value = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
        if (function == kFunctionWrite) {
            // Writes are applied even when broadcast; only the answer is suppressed below.
            reply = Write(reg, value);
        } else if (broadcast) {
            // Nobody answers a broadcast, and a read has nothing to apply.
        } else if (function == kFunctionRead) {
            reply = ReadBlock(function, reg, value);
        } else if (Model() == 'A') {
            reply = Exception(function, kIllegalFunction);  // model A has no identification block
        } else {
            reply = Identify(reg, value);
        }
    }
    // Broadcast answers are cleared whatever happened, including exceptions.
    if (broadcast) {
        reply.Answer = false;
        reply.Pdu.clear();
    }
    return reply;
}

// Answers one request in every answerEvery_. With 3, the first and second requests are skipped and
// the third is answered. A negative answerLimit_ means no limit. Otherwise, once answerLimit_
// answers have been given, every later request is refused.
bool ControllerModel::TakesTurn() {
    requestsSeen_ = (requestsSeen_ + 1) % answerEvery_;  // kept small: a simulator may run for days
    if (requestsSeen_ != 0) return false;
    if (answerLimit_ < 0) return true;
    if (answersGiven_ >= answerLimit_) return false;
    ++answersGiven_;
    return true;
}

ControllerReply ControllerModel::Identify(int reg, int count) const {
    // The count is checked before the address, so a bad count with a bad address reports illegal
    // data.
    if (count < 1 || count > kIdentificationWords) return Exception(kFunctionIdentify, kIllegalData);
    if (reg < kIdentificationRegister || reg + count > kIdentificationRegister + kIdentificationWords) {
        return Exception(kFunctionIdentify, kIllegalAddress);
    }
    // Word 0x0012 = 2 says the identification is valid; the low byte of 0x0013 gives the model after 'A'.
    const std::array<std::uint16_t, kIdentificationWords> words = {
        2, static_cast<std::uint16_t>(Model() - 'A'), layout_->FirmwareVersion};
    ControllerReply reply;
    reply.Answer = true;
    reply.Pdu = {kFunctionIdentify, static_cast<std::uint8_t>(2 * count)};
    for (int i = 0; i < count; ++i) PutWord(reply.Pdu, words[static_cast<std::size_t>(reg - kIdentificationRegister + i)]);
    return reply;
}

ControllerReply ControllerModel::ReadBlock(int function, int reg, int count) {
    // Every register in the range is checked before any word is answered. One undefined,
    // write-only or, on model C, unreadable register fails the whole read.
    if (count < 1 || count > kMaxReadCount) return Exception(function, kIllegalData);
    std::vector<const RegisterDef*> defs;
    for (int i = 0; i < count; ++i) {
        const int r = reg + i;
        // A range running past 0xFFFF is an illegal address, not a wrap to 0.
        const RegisterDef* def = r <= 0xFFFF ? FindRegister(*layout_, static_cast<std::uint16_t>(r)) : nullptr;
        if (def == nullptr || def->Mode == Access::WriteOnly) return Exception(function, kIllegalAddress);
        if (Model() == 'C' && !security_.CanRead(def->Reg)) return Exception(function, kIllegalCommand);
        defs.push_back(def);
    }
    ControllerReply reply;
    reply.Answer = true;
    reply.Pdu = {static_cast<std::uint8_t>(function), static_cast<std::uint8_t>(2 * count)};
    for (const RegisterDef* def : defs) {
        PutWord(reply.Pdu, ReadValue(*def));
        // Each read of a stream register answers the next (index, byte) pair.
        if (def->Kind == Role::MemoryStream) memoryIndex_ = (memoryIndex_ + 1) % kMemorySize;
        if (def->Kind == Role::RampStream) rampIndex_ = (rampIndex_ + 1) % kMemorySize;
    }
    return reply;
}

ControllerReply ControllerModel::Write(int reg, std::uint16_t value) {
    ControllerReply reply;
    // The unlock code opens exactly the next write; any write, accepted or not, uses it up.
    const bool unlocked = unlockArmed_;
    unlockArmed_ = false;
    const RegisterDef* def = FindRegister(*layout_, static_cast<std::uint16_t>(reg));
    // Checks run in a fixed order: address, security (model C), protection, then value. The first
    // failure decides the exception code.
    if (def == nullptr || def->Mode == Access::ReadOnly) return Exception(kFunctionWrite, kIllegalAddress);
    if (Model() == 'C' && !security_.CanWrite(def->Reg, def->Kind)) return Exception(kFunctionWrite, kIllegalCommand);
    if (def->Protected && !unlocked) return Exception(kFunctionWrite, kIllegalCommand);
    if (!Accepts(*def, value)) return Exception(kFunctionWrite, kIllegalData);
    Apply(*def, value, reply);
    // Run state is followed immediately, so a write to RunState or ControlMethod starts or stops
    // the program within this request.
    FollowRunState();
    reply.Answer = true;
    reply.Pdu = {kFunctionWrite};
    PutWord(reply.Pdu, static_cast<std::uint16_t>(reg));
    // The echo repeats the register and value as received.
    PutWord(reply.Pdu, value);
    return reply;
}

bool ControllerModel::Accepts(const RegisterDef& def, std::uint16_t value) const {
    switch (def.Kind) {
    case Role::FirmwareUnlock:
    case Role::RestoreDefault:
    // These trigger registers act only when written with the unlock code given at construction.
    case Role::ClearAdjust: return value == unlockCode_;
    case Role::CommSettings: return DecodeSettingsWord(value).has_value();
    case Role::LockCode: return value == 0 || value == 1 || value == 11;
    case Role::MemoryStream:
    case Role::LevelEntry:
    case Role::KeyToggle: return true;
    default: break;
    }
    // The value is read as signed only when the register allows negatives. With Min -10, 0xFFF6 is
    // -10 and passes; with Min 0 it is 65526.
    const int number = def.Min < 0 ? static_cast<std::int16_t>(value) : value;
    if (number < def.Min || number > def.Max) return false;
    // Like the real controller, the set value stays within the range set for the input.
    const NamedRegisters& n = layout_->Named;
    if (def.Reg == n.Sv) return number >= SignedStored(n.RangeLow) && number <= SignedStored(n.RangeHigh);
    return true;
}

void ControllerModel::Apply(const RegisterDef& def, std::uint16_t value, ControllerReply& reply) {
    switch (def.Kind) {
    case Role::FirmwareUnlock: unlockArmed_ = true; break;
    // The high byte is the memory index and the low byte is the data. For example, 0x0A37 writes
    // 0x37 to byte 10.
    case Role::MemoryStream: WriteMemoryByte(value >> 8, static_cast<std::uint8_t>(value & 0xFF)); break;
    case Role::RestoreDefault: RestoreDefaults(); break;
    case Role::ClearAdjust:
        for (std::uint16_t reg : layout_->Named.Adjustments) Store(reg, 0);
        break;
    case Role::CommSettings: line_ = *DecodeSettingsWord(value); break;  // the bus echoes with the old ones
    // Only the value 1 asks for a sync; any accepted value clears the flag.
    case Role::SyncCommand: reply.SyncFollowing = value == 1; break;
    case Role::LevelEntry: security_.Enter(def.Reg - kLevelEntryBase, value); break;
    case Role::KeyToggle: security_.Toggle(def.Reg - kKeyToggleBase, value); break;
    default: Store(def.Reg, value); break;
    }
}

void ControllerModel::Store(std::uint16_t reg, std::uint16_t value) {
    // A register missing from the layout is ignored, which lets callers pass named registers a
    // layout may lack.
    const int index = RegisterIndex(*layout_, reg);
    if (index < 0) return;
    const RegisterDef& def = layout_->Registers[static_cast<std::size_t>(index)];
    const NamedRegisters& n = layout_->Named;
    switch (def.Kind) {
    // Output levels are capped at 1000 and returned without storing, because reads of these roles
    // come from the process instead.
    case Role::Out1Level: manualOut1_ = std::min<int>(value, 1000); return;
    case Role::Out2Level: manualOut2_ = std::min<int>(value, 1000); return;
    // Percent is scaled by 10 after capping: 150 becomes 100, then 1000.
    case Role::ManualOut1Percent: manualOut1_ = std::min<int>(value, 100) * 10; return;
    case Role::StatusByte:
        value &= 0xFF;
        // Only the low byte is kept. Its bit 0 is copied to ComWrite; on model A, bit 2 also sets
        // bit 0 of OutputMode.
        Store(n.ComWrite, value & 1);
        if (n.OutputMode != 0 && Model() == 'A') {
            Store(n.OutputMode, static_cast<std::uint16_t>((StoredValue(n.OutputMode) & ~1u) | ((value >> 2) & 1u)));
        }
        break;
    // A non-zero value starts the 30 s countdown; zero cancels it.
    case Role::AutoTune: autoTuneLeftMs_ = value != 0 ? kAutoTuneMs : 0; break;
    default: break;
    }
    values_[static_cast<std::size_t>(index)] = value;
}

std::uint16_t ControllerModel::StoredValue(std::uint16_t reg) const {
    const int index = RegisterIndex(*layout_, reg);
    // An unknown register reads as 0.
    return index < 0 ? 0 : values_[static_cast<std::size_t>(index)];
}

// Reinterprets the word as signed, so 0xFFFF gives -1.
int ControllerModel::SignedStored(std::uint16_t reg) const { return static_cast<std::int16_t>(StoredValue(reg)); }

std::uint16_t ControllerModel::ReadValue(const RegisterDef& def) const {
    // The index comes from pointer distance, so def must be an element of layout_->Registers, as
    // FindRegister returns.
    const auto index = static_cast<std::size_t>(&def - layout_->Registers.data());
    const NamedRegisters& n = layout_->Named;
    switch (def.Kind) {
    case Role::ProcessValue:
        // With an input fault set, the PV register reads as 0x8000 combined with the fault code
        // instead of a value.
        return inputFault_ != 0 ? static_cast<std::uint16_t>(0x8000 | inputFault_) : static_cast<std::uint16_t>(Pv());
    case Role::Out1Level: return static_cast<std::uint16_t>(process_.Out1());
    case Role::Out2Level: return static_cast<std::uint16_t>(process_.Out2());
    case Role::Out1Percent:
    // Tenths are rounded to whole percent: 456 reads as 46.
    case Role::ManualOut1Percent: return static_cast<std::uint16_t>((process_.Out1() + 5) / 10);
    case Role::StatusByte: {
        int status = values_[index] & ~1;
        status |= StoredValue(n.ComWrite) & 1;
        if (Model() == 'A') {
            status = (status & ~4) | ((StoredValue(n.OutputMode) & 1) << 2);
        } else {
            // Models other than A report a running program in bit 5.
            status = (status & ~0x20) | (runner_.Running() ? 0x20 : 0);
        }
        return static_cast<std::uint16_t>(status);
    }
    case Role::FirmwareUnlock: return layout_->FirmwareVersion;
    case Role::LampByte: return LampByte();
    case Role::FlagByte: return 1;  // bit 0 set: nothing changed at the keypad
    case Role::PvStatus: return static_cast<std::uint16_t>(inputFault_);
    case Role::ColdJunction: return kAmbientTenths;
    case Role::Voltage: return kVoltageReading;
    case Role::ProgramRunning: return runner_.Running() ? 1 : 0;
    case Role::ProgramSv: return static_cast<std::uint16_t>(EffectiveSetValue());
    // Seconds are capped at 0xFFFF, where minutes are not.
    case Role::ProgramSecondsLeft: return static_cast<std::uint16_t>(std::min(runner_.SecondsLeft(), 0xFFFF));
    case Role::ProgramMinutesLeft: return static_cast<std::uint16_t>(runner_.SecondsLeft() / 60);
    case Role::ProgramStep: return static_cast<std::uint16_t>(runner_.Step());
    case Role::ProgramPattern: return static_cast<std::uint16_t>(runner_.Pattern());
    case Role::MemoryStream: return static_cast<std::uint16_t>((memoryIndex_ << 8) | MemoryByte(memoryIndex_));
    case Role::RampStream: return static_cast<std::uint16_t>((rampIndex_ << 8) | RampMemoryByte(rampIndex_));
    case Role::CommSettings: return EncodeSettingsWord(line_);
    case Role::SecurityState: return Model() == 'C' ? security_.Word() : kUnlockedNoKeys;
    case Role::RestoreDefault:
    case Role::ClearAdjust:
    case Role::SyncCommand:
    case Role::LevelEntry:
    // Trigger registers always read 0.
    case Role::KeyToggle: return 0;
    case Role::Stored:
    case Role::AutoTune:
    case Role::LockCode: break;
    }
    // Plain stored roles fall through to the value last stored.
    return values_[index];
}

// Reads any defined register with no access or security check and without moving the stream
// indexes.
std::optional<std::uint16_t> ControllerModel::Peek(std::uint16_t reg) const {
    const RegisterDef* def = FindRegister(*layout_, reg);
    if (def == nullptr) return std::nullopt;
    return ReadValue(*def);
}

// Sets only registers whose roles store a value, bypassing range, protection and security checks.
// For any other role, or a write-only register, it returns false.
bool ControllerModel::Poke(std::uint16_t reg, std::uint16_t value) {
    const RegisterDef* def = FindRegister(*layout_, reg);
    if (def == nullptr || def->Mode == Access::WriteOnly) return false;
    switch (def->Kind) {
    case Role::Stored: case Role::AutoTune: case Role::LockCode: case Role::StatusByte:
    case Role::Out1Level: case Role::Out2Level: case Role::ManualOut1Percent:
        Store(reg, value);
        FollowRunState();
        return true;
    default: return false;
    }
}

std::uint8_t ControllerModel::MemoryByte(int index) const {
    // Only the low 8 bits of the index are used.
    const auto i = static_cast<std::size_t>(index & 0xFF);
    if (memoryLink_[i] < 0) return memory_[i];
    const MemoryLink& link = layout_->MemoryLinks[static_cast<std::size_t>(memoryLink_[i])];
    const std::uint16_t word = ReadValue(*FindRegister(*layout_, link.Reg));
    // For a two-byte link, the byte at the link's offset is the high byte. With register value
    // 0x1234 at offset 10, byte 10 reads 0x12 and byte 11 reads 0x34.
    const bool highByte = link.Width == 2 && static_cast<int>(i) == link.Offset;
    return static_cast<std::uint8_t>(highByte ? word >> 8 : word & 0xFF);
}

void ControllerModel::WriteMemoryByte(int index, std::uint8_t byte) {
    const auto i = static_cast<std::size_t>(index & 0xFF);
    if (memoryLink_[i] < 0) {
        memory_[i] = byte;
        return;
    }
    const MemoryLink& link = layout_->MemoryLinks[static_cast<std::size_t>(memoryLink_[i])];
    std::uint16_t word = byte;
    if (link.Width == 2) {
        // The other half is taken from the current value. Old 0x1234 with 0xAB written at offset +
        // 1 becomes 0x12AB.
        const std::uint16_t old = ReadValue(*FindRegister(*layout_, link.Reg));
        word = static_cast<int>(i) == link.Offset ? static_cast<std::uint16_t>((byte << 8) | (old & 0xFF))
                                                  : static_cast<std::uint16_t>((old & 0xFF00) | byte);
    }
    // Going through Store keeps role side effects, such as output caps and auto-tune, the same as
    // for a register write.
    Store(link.Reg, word);
}

// Step k's set value in bytes 4k, 4k + 1 and its minutes in bytes 4k + 2, 4k + 3, high byte first.
std::uint8_t ControllerModel::RampMemoryByte(int index) const {
    // For index 9: k is 2 and part is 1, giving the low byte of step 2's set value, at
    // kRampStepRegister + 4.
    const int k = (index & 0xFF) / 4;
    const int part = index % 4;
    const std::uint16_t word = StoredValue(static_cast<std::uint16_t>(kRampStepRegister + 2 * k + part / 2));
    return static_cast<std::uint8_t>(part % 2 == 0 ? word >> 8 : word & 0xFF);
}

void ControllerModel::RestoreDefaults() {
    // The process simulation and the line settings are not reset here; only registers, memory,
    // manual outputs, auto-tune and the program are.
    for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = layout_->Registers[i].Initial;
    memory_.fill(0);
    manualOut1_ = manualOut2_ = 0;
    autoTuneLeftMs_ = 0;
    runner_.Stop();
}

// The PV register shows the simulated value plus the signed offset.
int ControllerModel::Pv() const { return process_.Pv() + SignedStored(layout_->Named.PvOffset); }

int ControllerModel::EffectiveSetValue() const {
    // While a program runs, its set value replaces the SV register everywhere it is used,
    // including alarms and process inputs.
    return runner_.Running() ? runner_.SetValue() : SignedStored(layout_->Named.Sv);
}

bool ControllerModel::AlarmOn(int alarm) const {
    const auto a = static_cast<std::size_t>(alarm);
    const NamedRegisters& n = layout_->Named;
    // A layout without this alarm has mode register 0, and any input fault silences all alarms.
    if (n.AlarmMode[a] == 0 || inputFault_ != 0) return false;
    return AlarmCondition(StoredValue(n.AlarmMode[a]), Pv(), EffectiveSetValue(), SignedStored(n.AlarmUp[a]),
                          SignedStored(n.AlarmDown[a]));
}

std::uint8_t ControllerModel::LampByte() const {
    const int unit = StoredValue(layout_->Named.Unit);
    const bool out1 = process_.Out1() > 0;
    const bool out2 = process_.Out2() > 0;
    const bool tuning = autoTuneLeftMs_ > 0;
    int lamps = 0;
    if (Model() == 'A') {
        // Model A's own bit order: F 2, C 3, alarm 2 at 4, alarm 1 at 5.
        lamps = (unit == 0 ? 0x04 : 0) | (unit == 1 ? 0x08 : 0) | (AlarmOn(1) ? 0x10 : 0) | (AlarmOn(0) ? 0x20 : 0);
    } else {
        lamps = (AlarmOn(2) ? 0x01 : 0) | (AlarmOn(1) ? 0x02 : 0) | (unit == 1 ? 0x04 : 0) | (unit == 0 ? 0x08 : 0) |
                (AlarmOn(0) ? 0x10 : 0) | (out2 ? 0x20 : 0);
    }
    // For every model, bit 6 shows output 1 active and bit 7 shows auto-tune running.
    lamps |= (out1 ? 0x40 : 0) | (tuning ? 0x80 : 0);
    return static_cast<std::uint8_t>(lamps);
}

RampProgram ControllerModel::Program() const {
    RampProgram program;
    program.StartPattern = StoredValue(kRampStartRegister);
    for (int p = 0; p < kPatternCount; ++p) {
        const auto i = static_cast<std::size_t>(p);
        program.MaxStep[i] = StoredValue(static_cast<std::uint16_t>(0x4768 + p));
        program.Loops[i] = StoredValue(static_cast<std::uint16_t>(0x4770 + p));
        program.Link[i] = StoredValue(static_cast<std::uint16_t>(0x4778 + p));
    }
    for (int k = 0; k < kStepCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Step k's set value, read as signed, is at kRampStepRegister + 2k; its minutes follow at
        // + 2k + 1.
        program.SetValue[i] = SignedStored(static_cast<std::uint16_t>(kRampStepRegister + 2 * k));
        program.Minutes[i] = StoredValue(static_cast<std::uint16_t>(kRampStepRegister + 2 * k + 1));
    }
    return program;
}

ProcessInputs ControllerModel::Inputs() const {
    const NamedRegisters& n = layout_->Named;
    const int runState = StoredValue(n.RunState);
    const int method = StoredValue(n.ControlMethod);
    ProcessInputs in;
    // Control continues during hold only when a program is running; otherwise hold stops control.
    in.Controlling = runState == kRun || (runner_.Running() && runState == kHoldProgram);
    in.Manual = runState == kRun && method == kMethodManual;
    in.OnOff = method == kMethodOnOff;
    in.SetValue = EffectiveSetValue() - SignedStored(n.PvOffset);  // the shown PV settles on SV
    in.ManualOut1 = manualOut1_;
    in.ManualOut2 = manualOut2_;
    if (n.OutputMode != 0) {
        // Bits 0 and 1 select one of the four combinations in the order shown.
        const int mode = StoredValue(n.OutputMode) & 3;  // heat, cool, heat/cool, cool/heat
        in.Out1 = (mode == 0 || mode == 2) ? OutputUse::Heat : OutputUse::Cool;
        in.Out2 = mode == 2 ? OutputUse::Cool : (mode == 3 ? OutputUse::Heat : OutputUse::None);
        if (Model() == 'A') in.Out2 = OutputUse::None;
    } else {
        in.Out1 = UseOfKind(StoredValue(n.Out1Kind));
        in.Out2 = UseOfKind(StoredValue(n.Out2Kind));
    }
    return in;
}

void ControllerModel::FollowRunState() {
    // Layouts without ramp/soak never start the runner.
    if (!layout_->HasRampSoak) return;
    const NamedRegisters& n = layout_->Named;
    const int runState = StoredValue(n.RunState);
    const bool wanted = StoredValue(n.ControlMethod) == kMethodRampSoak && (runState == kRun || runState == kHoldProgram);
    // A program starts from the current shown PV. It restarts only after a stop, not on each call
    // while already running.
    if (wanted && !runner_.Running()) runner_.Start(Program(), Pv());
    if (!wanted && runner_.Running()) runner_.Stop();
}

void ControllerModel::Advance(std::int64_t nowMs) {
    // Time that does not move forward does nothing, so repeated or out-of-order calls are
    // harmless.
    if (nowMs <= lastMs_) return;
    std::int64_t left = std::min(nowMs - lastMs_, kMaxCatchUpMs);
    lastMs_ = nowMs;
    FollowRunState();
    // A program that is not running cannot start within this catch-up, so its items need not be looked up.
    const RampProgram program = runner_.Running() ? Program() : RampProgram{};
    const std::uint16_t runStateReg = layout_->Named.RunState;
    while (left > 0) {
        const std::int64_t step = std::min(left, kStepMs);
        left -= step;
        // Hold pauses the program but not the process, which keeps controlling toward the held set
        // value.
        if (runner_.Running() && StoredValue(runStateReg) != kHoldProgram) {
            runner_.Advance(step, program);
            // When the program ends on its own, RunState is set to stop, so the next
            // FollowRunState does not restart it.
            if (!runner_.Running()) Store(runStateReg, kStopProgram);
        }
        if (autoTuneLeftMs_ > 0) {
            autoTuneLeftMs_ = std::max<std::int64_t>(autoTuneLeftMs_ - step, 0);
            // Store on the auto-tune register with 0 also clears the countdown.
            if (autoTuneLeftMs_ == 0) Store(layout_->Named.AutoTune, 0);
        }
        process_.Advance(step, Inputs());
    }
}

}  // namespace tx::sim
