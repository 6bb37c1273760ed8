/*
 * Builds the table of holding registers for each controller model: each register's factory value,
 * accepted range, access and role, the registers the behaviour code looks up by meaning, and the
 * parameter-memory bytes that mirror registers. Small constructors fill RegisterDef fields.
 * MakeModelA and MakeModelBC push registers in any order, and Finish sorts them for the binary
 * search in RegisterIndex and FindRegister. LayoutOf hands out the finished layouts, which are
 * const from then on.
 */
#include "sim/register_layout.h"

#include <algorithm>

namespace tx::sim {
namespace {

// Temperatures and alarm limits are tenths of a degree; offsets are tenths as well.
constexpr int kTempMin = -1999;
constexpr int kTempMax = 9999;
constexpr int kOffsetMin = -999;
constexpr int kOffsetMax = 999;

// The initial value is stored as a 16-bit word, so a negative one would keep its two's-complement
// form (-1 becomes 0xFFFF).
RegisterDef Rw(std::uint16_t reg, int initial, int min, int max, Role kind = Role::Stored) {
    return {reg, static_cast<std::uint16_t>(initial), min, max, Access::ReadWrite, false, kind};
}
RegisterDef Temp(std::uint16_t reg, int initial) { return Rw(reg, initial, kTempMin, kTempMax); }
// Accepts the positions 0..items-1: List(reg, 0, 3) takes 0, 1 and 2.
RegisterDef List(std::uint16_t reg, int initial, int items) { return Rw(reg, initial, 0, items - 1); }
RegisterDef Ro(std::uint16_t reg, Role kind, int initial = 0) {
    return {reg, static_cast<std::uint16_t>(initial), 0, 0xFFFF, Access::ReadOnly, false, kind};
}
RegisterDef Protected(std::uint16_t reg, int initial, int min, int max, Role kind = Role::Stored) {
    return {reg, static_cast<std::uint16_t>(initial), min, max, Access::ReadWrite, true, kind};
}
RegisterDef Command(std::uint16_t reg, Role kind) { return Protected(reg, 0, 0, 0xFFFF, kind); }
RegisterDef WriteOnly(std::uint16_t reg, Role kind) {
    return {reg, 0, 0, 0xFFFF, Access::WriteOnly, false, kind};
}

// Models A, B and C all get this block at 0x4762..0x4766: a three-way display selector and four
// read-only values.
void AddProgramStatus(std::vector<RegisterDef>& r) {
    r.push_back(List(0x4762, 0, 3));  // program display: pattern-step, SV, time left
    r.push_back(Ro(0x4763, Role::ProgramSecondsLeft));
    r.push_back(Ro(0x4764, Role::ProgramMinutesLeft));
    r.push_back(Ro(0x4765, Role::ProgramStep));
    r.push_back(Ro(0x4766, Role::ProgramPattern));
}

// A factory program: pattern 0 ramps to 80.0 in 10 minutes and soaks there for 20; every link ends.
void AddRampProgram(std::vector<RegisterDef>& r) {
    r.push_back(List(kRampStartRegister, 0, kPatternCount));
    // With the start register these run without a gap from 0x4767 to 0x477F. 0x4768+p holds
    // pattern p's last step (0..7), 0x4770+p its repeats (0..99), and 0x4778+p its link (0..8).
    // The factory link 8 ends the program.
    for (int p = 0; p < kPatternCount; ++p) {
        r.push_back(List(static_cast<std::uint16_t>(0x4768 + p), p == 0 ? 1 : 0, kStepsPerPattern));
        r.push_back(Rw(static_cast<std::uint16_t>(0x4770 + p), 0, 0, 99));
        r.push_back(Rw(static_cast<std::uint16_t>(0x4778 + p), kPatternCount, 0, kPatternCount));
    }
    // Sixty-four steps from 0x4780 to 0x47FF, each a set-value word and then a minutes word
    // (0..900). Steps 0 and 1 hold 800 for 10 and 20 minutes; with pattern 0's last step set to 1,
    // they make the factory ramp and soak.
    for (int k = 0; k < kStepCount; ++k) {
        const auto reg = static_cast<std::uint16_t>(kRampStepRegister + 2 * k);
        r.push_back(Temp(reg, k < 2 ? 800 : 0));
        r.push_back(Rw(static_cast<std::uint16_t>(reg + 1), k == 0 ? 10 : (k == 1 ? 20 : 0), 0, 900));
    }
}

// Ties consecutive registers from firstReg to the offsets in order; a word covers its offset and
// the next byte, so {0, 2} from 0x4701 gives 0x4701 bytes 0-1 and 0x4702 bytes 2-3.
void AddWordLinks(std::vector<MemoryLink>& links, std::uint16_t firstReg, std::initializer_list<int> offsets) {
    std::uint16_t reg = firstReg;
    for (int offset : offsets) links.push_back({reg++, offset, 2});
}
void AddByteLinks(std::vector<MemoryLink>& links, std::uint16_t firstReg, std::initializer_list<int> offsets) {
    std::uint16_t reg = firstReg;
    for (int offset : offsets) links.push_back({reg++, offset, 1});
}

// The ramp/soak items that the parameter memory also holds: start pattern, max steps, loops, links.
void AddRampLinks(std::vector<MemoryLink>& links) {
    // The 25 registers 0x4767..0x477F (start pattern, then eight each of last steps, loops and
    // links) fill bytes 231..255, the top of the 256-byte memory.
    for (int i = 0; i < 25; ++i) links.push_back({static_cast<std::uint16_t>(kRampStartRegister + i), 231 + i, 1});
}

// RegisterIndex's lower_bound needs ascending order; models B and C push the 0x10xx registers and
// the program block after 0x4751.
void Finish(ModelLayout& layout) {
    std::sort(layout.Registers.begin(), layout.Registers.end(),
              [](const RegisterDef& a, const RegisterDef& b) { return a.Reg < b.Reg; });
}

// Model A has no ramp/soak program. Its registers are 0x4700..0x472B, 0x472F, 0x4731, 0x4733 and
// the program-status block; numbers in between, such as 0x4730, are absent.
ModelLayout MakeModelA() {
    ModelLayout m;
    m.Model = 'A';
    m.FirmwareVersion = 0x0320;
    auto& r = m.Registers;
    r.push_back(Ro(0x4700, Role::ProcessValue));
    r.push_back(Temp(0x4701, 1000));           // SV
    r.push_back(Temp(0x4702, 50));             // alarm 1 up, down
    r.push_back(Temp(0x4703, 50));
    r.push_back(Temp(0x4704, 100));            // alarm 2 up, down
    r.push_back(Temp(0x4705, 100));
    r.push_back(Temp(0x4706, 4000));           // range high, low
    r.push_back(Temp(0x4707, 0));
    r.push_back(Rw(0x4708, 200, 1, 9999));     // Pb, tenths
    r.push_back(Rw(0x4709, 240, 0, 9999));     // Ti
    r.push_back(Rw(0x470A, 60, 0, 9999));      // Td
    r.push_back(Rw(0x470B, 10, 0, 9999));      // hysteresis
    r.push_back(Rw(0x470C, 100, 0, 100));      // tune-out high, low
    r.push_back(Rw(0x470D, 0, 0, 100));
    r.push_back(Rw(0x470E, 0, 0, 100));        // I offset, whole
    r.push_back(Rw(0x470F, 0x01, 0, 0xFF, Role::StatusByte));
    r.push_back(List(0x4710, 12, 18));         // input type: 12 shows tenths
    r.push_back(List(0x4711, 0, 3));           // control method: PID, ON-OFF, manual
    r.push_back(Rw(0x4712, 20, 1, 99));        // control period
    r.push_back(Rw(0x4713, 0, 0, 100));        // PD offset, whole
    r.push_back(Rw(0x4714, 0, kOffsetMin, kOffsetMax));  // PV offset (the utility unlocks first; not needed)
    r.push_back(List(0x4715, 1, 14));          // alarm 1, 2 modes
    r.push_back(List(0x4716, 0, 14));
    r.push_back(List(0x4717, 1, 3));           // unit: F, C, EU
    r.push_back(List(0x4718, 0, 4));           // heat/cool
    r.push_back(List(0x4719, 1, 4));           // run/stop
    r.push_back(List(0x471A, 1, 2));           // communication write
    r.push_back({0x471B, 0, 0, 0xFFFF, Access::ReadWrite, false, Role::FirmwareUnlock});
    r.push_back(Ro(0x471C, Role::LampByte));
    r.push_back(Ro(0x471D, Role::FlagByte));
    r.push_back(Ro(0x471E, Role::Out1Percent));
    r.push_back(Ro(0x471F, Role::ColdJunction));
    r.push_back(Protected(0x4720, 0, 0, 5));   // output type 1
    r.push_back(Protected(0x4721, 0, kOffsetMin, kOffsetMax));  // RTD offset, gain, cold-junction offset
    r.push_back(Protected(0x4722, 0, kOffsetMin, kOffsetMax));
    r.push_back(Protected(0x4723, 0, kOffsetMin, kOffsetMax));
    r.push_back(Command(0x4724, Role::RestoreDefault));
    r.push_back(Command(0x4725, Role::ClearAdjust));
    r.push_back(Protected(0x4726, 0, kOffsetMin, kOffsetMax));  // TC gain, offset
    r.push_back(Protected(0x4727, 0, kOffsetMin, kOffsetMax));
    r.push_back(Ro(0x4728, Role::Voltage));
    r.push_back(Rw(0x4729, 0, 0, 1, Role::AutoTune));
    r.push_back(Rw(0x472A, 0, 0, 100, Role::ManualOut1Percent));
    r.push_back(Ro(0x472B, Role::PvStatus));
    r.push_back({0x472F, 0, 0, 0xFFFF, Access::ReadWrite, true, Role::MemoryStream});
    r.push_back(Rw(0x4731, 0, 0, 15));         // lock code
    r.push_back(Ro(0x4733, Role::Stored));     // spare status word
    AddProgramStatus(r);
    Finish(m);

    NamedRegisters& n = m.Named;
    n.RangeHigh = 0x4706;
    n.RangeLow = 0x4707;
    n.InputType = 0x4710;
    n.ControlMethod = 0x4711;
    n.RunState = 0x4719;
    n.Unit = 0x4717;
    n.OutputMode = 0x4718;
    n.ComWrite = 0x471A;
    n.StatusByte = 0x470F;
    n.PvOffset = 0x4714;
    n.AutoTune = 0x4729;
    n.AlarmMode = {0x4715, 0x4716, 0};
    n.AlarmUp = {0x4702, 0x4704, 0};
    n.AlarmDown = {0x4703, 0x4705, 0};
    // Clear-adjust resets the PV, RTD, cold-junction and thermocouple offsets; the gains at 0x4722
    // and 0x4726 are not listed.
    n.Adjustments = {0x4714, 0x4721, 0x4723, 0x4727};

    auto& l = m.MemoryLinks;
    // Consecutive registers: 0x470F to byte 10, 0x4710 to 12, 0x4711 to 13, 0x4712 to 28, 0x4713
    // to 30.
    AddByteLinks(l, 0x470F, {10, 12, 13, 28, 30});
    AddByteLinks(l, 0x470E, {29});
    AddByteLinks(l, 0x4715, {14, 15});
    // 0x4701..0x4705 fill bytes 0-9 in pairs, and 0x4706..0x470B take 16, 18, … 26; bytes 10-15
    // are the single-byte links.
    AddWordLinks(l, 0x4701, {0, 2, 4, 6, 8, 16, 18, 20, 22, 24, 26});
    AddByteLinks(l, 0x4731, {11});
    return m;
}

// Models B and C share most of their map; C has output functions where B has heat/cool and system
// alarm, the communication settings and synchronise registers where B has alarm 3, and security.
ModelLayout MakeModelBC(char model) {
    const bool isC = model == 'C';
    ModelLayout m;
    m.Model = model;
    m.FirmwareVersion = isC ? 0x0200 : 0x0312;
    m.HasRampSoak = true;
    auto& r = m.Registers;
    r.push_back(Ro(0x4700, Role::ProcessValue));
    r.push_back(Temp(0x4701, 1000));
    r.push_back(Rw(0x4702, 0, 0, 1000, Role::Out1Level));
    r.push_back(Rw(0x4703, 0, 0, 1000, Role::Out2Level));
    r.push_back(Temp(0x4704, 4000));           // range high, low
    r.push_back(Temp(0x4705, 0));
    r.push_back(Temp(0x4706, 50));             // alarm 1 up, down
    r.push_back(Temp(0x4707, 50));
    r.push_back(Temp(0x4708, 100));            // alarm 2 up, down
    r.push_back(Temp(0x4709, 100));
    r.push_back(Temp(0x470A, 0));              // alarm 3 up
    if (isC) {
        r.push_back({0x470B, 0, 0, 0xFFFF, Access::ReadWrite, false, Role::CommSettings});
    } else {
        r.push_back(Temp(0x470B, 0));          // alarm 3 down
    }
    r.push_back(Rw(0x470C, 200, 1, 9999));     // Pb, tenths
    r.push_back(Rw(0x470D, 240, 0, 9999));     // Ti
    r.push_back(Rw(0x470E, 60, 0, 9999));      // Td
    r.push_back(Rw(0x470F, 0, 0, 1000));       // I offset, tenths
    r.push_back(Rw(0x4710, 0, 0, 1000));       // PD offset, tenths
    r.push_back(Rw(0x4711, 100, 1, 9999));     // P coefficient, hundredths
    r.push_back(Rw(0x4712, 0, kOffsetMin, kOffsetMax));  // dead band
    r.push_back(Rw(0x4713, 10, 0, 9999));      // hysteresis 1, 2
    r.push_back(Rw(0x4714, 10, 0, 9999));
    r.push_back(Rw(0x4715, 100, 0, 100));      // tune-out high, low
    r.push_back(Rw(0x4716, 0, 0, 100));
    r.push_back(Rw(0x4717, 0x01, 0, 0xFF, Role::StatusByte));
    r.push_back(List(0x4718, 0, 18));          // input type: K
    r.push_back(List(0x4719, 0, 4));           // control method: PID, ON-OFF, manual, ramp/soak
    r.push_back(List(0x471A, 0, 4));           // C: output 1 function; B: heat/cool
    r.push_back(Rw(0x471B, 20, 1, 99));        // control periods
    r.push_back(Rw(0x471C, 20, 1, 99));
    r.push_back(Rw(0x471D, 0, kOffsetMin, kOffsetMax));  // PV offset: model B's download writes it unlocked
    r.push_back(Rw(0x471E, 0, 0, 11, Role::LockCode));
    r.push_back(isC ? List(0x471F, 1, 3) : List(0x471F, 0, 4));  // C: output 2 function; B: system alarm
    r.push_back(List(0x4720, 1, 14));          // alarm 1, 2 modes
    r.push_back(List(0x4721, 0, 14));
    if (isC) {
        r.push_back({0x4722, 0, 0, 1, Access::ReadWrite, false, Role::SyncCommand});
    } else {
        r.push_back(List(0x4722, 0, 14));      // alarm 3 mode
    }
    r.push_back(List(0x4723, 1, 4));           // run/stop
    r.push_back(List(0x4724, 1, 3));           // unit
    r.push_back(List(0x4725, 1, 4));           // decimal point
    r.push_back(List(0x4726, 1, 2));           // communication write
    r.push_back(Rw(0x4727, 0, 0, 1, Role::AutoTune));
    r.push_back(Ro(0x4728, Role::LampByte));
    r.push_back(Ro(0x4729, Role::FlagByte));
    r.push_back({0x472A, 0, 0, 0xFFFF, Access::ReadWrite, false, Role::FirmwareUnlock});
    r.push_back(Ro(0x472B, Role::ProgramRunning));
    r.push_back(Ro(0x472C, Role::ProgramSv));
    r.push_back(Ro(0x472D, Role::Stored));     // spare
    r.push_back(Ro(0x472E, Role::ColdJunction));
    r.push_back(Ro(0x472F, Role::Voltage));
    r.push_back(Protected(0x4730, 0, 0, 5));   // output types
    r.push_back(Protected(0x4731, 0, 0, 2));
    for (std::uint16_t reg = 0x4732; reg <= 0x4738; ++reg) {  // input calibration
        r.push_back(Protected(reg, 0, kOffsetMin, kOffsetMax));
    }
    r.push_back({0x474C, 0, 0, 0xFFFF, Access::ReadWrite, true, Role::MemoryStream});
    r.push_back(Ro(0x474D, Role::RampStream));
    r.push_back(Command(0x474E, Role::RestoreDefault));
    r.push_back(Command(0x474F, Role::ClearAdjust));
    r.push_back(Ro(0x4751, Role::SecurityState));
    AddProgramStatus(r);
    AddRampProgram(r);
    if (isC) {
        for (std::uint16_t reg = 0x106B; reg <= 0x106D; ++reg) r.push_back(WriteOnly(reg, Role::LevelEntry));
        for (std::uint16_t reg = 0x106E; reg <= 0x1070; ++reg) r.push_back(WriteOnly(reg, Role::KeyToggle));
    } else {
        // 0x1017 holds one byte and has its own byte link below; 0x1018-0x101E take any word.
        r.push_back(Rw(0x1017, 0, 0, 0xFF));   // extension registers written by a download
        for (std::uint16_t reg = 0x1018; reg <= 0x101E; ++reg) r.push_back(Rw(reg, 0, 0, 0xFFFF));
    }
    Finish(m);

    NamedRegisters& n = m.Named;
    n.RangeHigh = 0x4704;
    n.RangeLow = 0x4705;
    n.InputType = 0x4718;
    n.ControlMethod = 0x4719;
    n.RunState = 0x4723;
    n.Unit = 0x4724;
    n.ComWrite = 0x4726;
    n.StatusByte = 0x4717;
    n.PvOffset = 0x471D;
    n.AutoTune = 0x4727;
    if (isC) {
        n.Out1Kind = 0x471A;
        n.Out2Kind = 0x471F;
        n.AlarmMode = {0x4720, 0x4721, 0};
        n.AlarmUp = {0x4706, 0x4708, 0};
        n.AlarmDown = {0x4707, 0x4709, 0};
    } else {
        n.OutputMode = 0x471A;
        n.AlarmMode = {0x4720, 0x4721, 0x4722};
        n.AlarmUp = {0x4706, 0x4708, 0x470A};
        n.AlarmDown = {0x4707, 0x4709, 0x470B};
    }
    // The PV offset and calibration registers 0x4732, 0x4734, 0x4736 and 0x4737 are cleared;
    // 0x4733, 0x4735 and 0x4738 are kept.
    n.Adjustments = {0x471D, 0x4732, 0x4734, 0x4736, 0x4737};

    auto& l = m.MemoryLinks;
    // Both models: the status byte at byte 12, the set value at 24-25, and the ramp bytes 231-255.
    AddByteLinks(l, 0x4717, {12});
    AddWordLinks(l, 0x4701, {24});
    AddRampLinks(l);
    if (isC) {
        // 0x471A, model C's output 1 function, lands on byte 54, and 0x471F, its output 2
        // function, on 55.
        AddByteLinks(l, 0x4718, {14, 15, 54, 48, 49});
        AddByteLinks(l, 0x471F, {55, 16, 17});
        // C's words stop at 0x4709, so 0x470A and the settings word 0x470B have no memory link.
        // 0x470C..0x4714 take 26..42 out of order: 0x4711 at 40, 0x4713 at 36.
        AddWordLinks(l, 0x4704, {20, 22, 0, 2, 4, 6});
        AddWordLinks(l, 0x470C, {26, 28, 30, 32, 34, 40, 42, 36, 38});
        AddWordLinks(l, 0x4702, {100, 102});
    } else {
        AddByteLinks(l, 0x4718, {14, 15, 19, 48, 49, 50, 13, 51, 16, 17, 18});
        // B's 17 words run 0x4704..0x4714; alarm 3 up and down land on 8 and 10, the rest as in
        // model C.
        AddWordLinks(l, 0x4704, {20, 22, 0, 2, 4, 6, 8, 10, 26, 28, 30, 32, 34, 40, 42, 36, 38});
        AddByteLinks(l, 0x1017, {52});
        AddWordLinks(l, 0x1018, {100, 104, 106, 108, 179, 110, 112});
    }
    return m;
}

}  // namespace

// Each layout is built once, on the first call even from several threads, and lasts for the rest
// of the program, so references and FindRegister pointers stay valid. Any letter but 'A' or 'C',
// lowercase too, gives model B.
const ModelLayout& LayoutOf(char model) {
    static const ModelLayout a = MakeModelA();
    static const ModelLayout b = MakeModelBC('B');
    static const ModelLayout c = MakeModelBC('C');
    if (model == 'A') return a;
    if (model == 'C') return c;
    return b;
}

// In model A, 0x4700 gives 0. For 0x4730 the search lands on 0x4731, and since the numbers differ,
// the result is -1.
int RegisterIndex(const ModelLayout& layout, std::uint16_t reg) {
    const auto& r = layout.Registers;
    const auto it = std::lower_bound(r.begin(), r.end(), reg,
                                     [](const RegisterDef& def, std::uint16_t value) { return def.Reg < value; });
    return it != r.end() && it->Reg == reg ? static_cast<int>(it - r.begin()) : -1;
}

const RegisterDef* FindRegister(const ModelLayout& layout, std::uint16_t reg) {
    const int index = RegisterIndex(layout, reg);
    return index < 0 ? nullptr : &layout.Registers[static_cast<std::size_t>(index)];
}

}  // namespace tx::sim
