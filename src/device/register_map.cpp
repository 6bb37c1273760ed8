/*
 * Holds one constant table of fifty parameter rows, each giving a parameter's register and word
 * encoding on models A, B and C, the buffer or slot field that receives its decoded value, and two
 * model masks: where the read stores the word as it is, and where the panel writes it. Lookups go
 * by control through RowOf, which builds a control-indexed array of row pointers on its first
 * call. ReadRegisterOf takes the model's register from that row, and WriteRegisterOf also requires
 * the model's bit in WrittenOn. Helpers turn an encoding into a display mode, an entry class and
 * implied decimals, and small functions give the fixed command and key registers per model or
 * level.
 */
#include "device/register_map.h"

#include <array>

namespace tx {

namespace {

using C = Control;
using E = Encoding;
using B = ParameterBuffer;
using S = DeviceSlot;

// A register of 0 stands for "absent"; ParameterRow::For returns this object for an unknown model,
// so callers get a valid reference whose Reg reads as no register.
constexpr ModelRegister kNone{};
// The masks are unions of the model bits: kAll = 1|2|4 = 7, kAB = 3, kBC = 6; a row tests a model
// with mask & ModelBit(model).
constexpr std::uint8_t kAll = kOnA | kOnB | kOnC;
constexpr std::uint8_t kAB = kOnA | kOnB;
constexpr std::uint8_t kBC = kOnB | kOnC;

// Every entry built this way carries a nonzero address, because a Reg of 0 would be taken as the
// model lacking the register.
constexpr ModelRegister R(std::uint16_t reg, E encoding) { return {reg, encoding}; }

// Rows in panel order. DecodedOn is empty where the value comes from elsewhere: live polling (AT, output
// levels), a formula (lock status), the calibration read, or the program status.
constexpr E L = E::List, T = E::Temperature, D1 = E::Tenths, S1 = E::SignedTenths, D2 = E::Hundredths, W = E::Whole;
// A register number means something only together with a model: 0x4711 is the control method on
// model A but the P coefficient on models B and C. DecodedOn and WrittenOn differ on purpose in
// some rows. For example, the input type is decoded on all models but written only on B and C, and
// alarm 3 mode is decoded on B but written on B and C. A row's Second control resolves through
// RowOf to the same row as its First.
const std::array<ParameterRow, 50> kMap = {{
    // parameter           control(s)                  model A                     model B             model C             kept in / shown from              decoded written
    {"Control method",       C::CtrlSet, {},              R(0x4711, L),               R(0x4719, L),       R(0x4719, L),       &B::ControlMethod, nullptr,       kAll, kAll},
    {"Run/stop",             C::RunStop, {},              R(0x4719, L),               R(0x4723, L),       R(0x4723, L),       nullptr, &S::RunState,            kAll, kAll},
    {"Heat/cool",            C::HeatCool, {},             R(0x4718, L),               R(0x471A, L),       kNone,              nullptr, &S::OutputMode,          kAB, kAB},
    {"Output 1 function",    C::Out1Sel, {},              kNone,                      kNone,              R(0x471A, L),       nullptr, &S::Out1Kind,            kOnC, kOnC},
    {"Output 2 function",    C::Out2Sel, {},              kNone,                      kNone,              R(0x471F, L),       nullptr, &S::Out2Kind,            kOnC, kOnC},
    {"Lock status",          C::LockStatus, {},           R(0x4731, L),               R(0x471E, L),       R(0x471E, L),       &B::LockStatus, nullptr,          0, kAll},
    {"Output type 1",        C::OutputType1, {},          R(0x4720, L),               R(0x4730, L),       R(0x4730, L),       nullptr, nullptr,                 0, kAll},
    {"Output type 2",        C::OutputType2, {},          kNone,                      R(0x4731, L),       R(0x4731, L),       nullptr, nullptr,                 0, kBC},
    {"Communication write",  C::ComWrite, {},             R(0x471A, L),               R(0x4726, L),       R(0x4726, L),       nullptr, &S::ComWriteEnabled,     kAll, kAll},
    {"Auto tuning",          C::AT, {},                   R(0x4729, L),               R(0x4727, L),       R(0x4727, L),       nullptr, &S::AutoTuneState,       0, kAll},
    {"Set value",            C::SV, {},                   R(0x4701, T),               R(0x4701, T),       R(0x4701, T),       nullptr, &S::SvRaw,               kAll, kAll},
    {"Input type",           C::InputB, {},               R(0x4710, L),               R(0x4718, L),       R(0x4718, L),       &B::InputType, nullptr,           kAll, kBC},
    {"Unit",                 C::Unit, {},                 R(0x4717, L),               R(0x4724, L),       R(0x4724, L),       &B::Unit, nullptr,                kAll, kAll},
    {"Range high",           C::RangeHi, {},              R(0x4706, T),               R(0x4704, T),       R(0x4704, T),       &B::RangeHigh, nullptr,           kAll, kAll},
    {"Range low",            C::RangeLo, {},              R(0x4707, T),               R(0x4705, T),       R(0x4705, T),       &B::RangeLow, nullptr,            kAll, kAll},
    {"Decimal point",        C::Pointer, {},              kNone,                      R(0x4725, L),       kNone,              &B::DecimalPoint, &S::DecimalPoint, kOnB, kOnB},
    {"Program display",      C::ProgDisp, {},             kNone,                      R(0x4762, L),       R(0x4762, L),       nullptr, nullptr,                 0, kBC},
    {"Pb",                   C::Pb, {},                   R(0x4708, D1),              R(0x470C, D1),      R(0x470C, D1),      &B::Pb, nullptr,                  kAll, kAll},
    {"Ti",                   C::Ti, {},                   R(0x4709, W),               R(0x470D, W),       R(0x470D, W),       &B::Ti, nullptr,                  kAll, kAll},
    {"Td",                   C::Td, {},                   R(0x470A, W),               R(0x470E, W),       R(0x470E, W),       &B::Td, nullptr,                  kAll, kAll},
    {"Control period 1",     C::HCPeriodPID1, C::HCPeriod1, R(0x4712, W),             R(0x471B, W),       R(0x471B, W),       &B::ControlPeriod1, nullptr,      kAll, kAll},
    {"Control period 2",     C::HCPeriodPID2, C::HCPeriod2, kNone,                    R(0x471C, W),       R(0x471C, W),       &B::ControlPeriod2, nullptr,      kBC, kBC},
    {"PD offset",            C::PDOffset, {},             R(0x4713, E::WholeKeptInTenths), R(0x4710, D1), R(0x4710, D1),      &B::PdOffset, nullptr,            kAll, kAll},
    {"I offset",             C::IOffset, {},              R(0x470E, E::WholeKeptInTenths), R(0x470F, D1), R(0x470F, D1),      &B::IOffset, nullptr,             kAll, kAll},
    {"P coefficient",        C::Coeff, {},                kNone,                      R(0x4711, D2),      R(0x4711, D2),      &B::PCoefficient, nullptr,        kBC, kBC},
    {"Dead band",            C::DeadBand1, C::DeadBand2,  kNone,                      R(0x4712, D1),      R(0x4712, D1),      &B::DeadBand, nullptr,            kBC, kBC},
    {"Hysteresis 1",         C::Hyst1, {},                R(0x470B, T),               R(0x4713, T),       R(0x4713, T),       &B::Hysteresis1, nullptr,         kAll, kAll},
    {"Hysteresis 2",         C::Hyst2, {},                kNone,                      R(0x4714, T),       R(0x4714, T),       &B::Hysteresis2, nullptr,         kBC, kBC},
    {"Output 1 level",       C::OUTQ1, {},                R(0x472A, E::WholePercent), R(0x4702, D1),      R(0x4702, D1),      nullptr, &S::Out1Tenths,          0, kAll},
    {"Output 2 level",       C::OUTQ2, {},                kNone,                      R(0x4703, D1),      R(0x4703, D1),      nullptr, &S::Out2Tenths,          0, kBC},
    {"Tune-out high",        C::CurrHi, {},               R(0x470C, W),               R(0x4715, W),       R(0x4715, W),       &B::TuneOutHigh, nullptr,         kAll, kAll},
    {"Tune-out low",         C::CurrLo, {},               R(0x470D, W),               R(0x4716, W),       R(0x4716, W),       &B::TuneOutLow, nullptr,          kAll, kAll},
    {"Alarm 1 mode",         C::ALM1Mode, {},             R(0x4715, L),               R(0x4720, L),       R(0x4720, L),       &B::Alarm1Mode, nullptr,          kAll, kAll},
    {"Alarm 2 mode",         C::ALM2Mode, {},             R(0x4716, L),               R(0x4721, L),       R(0x4721, L),       &B::Alarm2Mode, nullptr,          kAll, kAll},
    {"Alarm 3 mode",         C::ALM3Mode, {},             kNone,                      R(0x4722, L),       R(0x4722, L),       &B::Alarm3Mode, nullptr,          kOnB, kBC},
    {"Alarm 1 up",           C::UpLimit1, {},             R(0x4702, T),               R(0x4706, T),       R(0x4706, T),       &B::Alarm1Up, nullptr,            kAll, kAll},
    {"Alarm 1 down",         C::DnLimit1, {},             R(0x4703, T),               R(0x4707, T),       R(0x4707, T),       &B::Alarm1Down, nullptr,          kAll, kAll},
    {"Alarm 2 up",           C::UpLimit2, {},             R(0x4704, T),               R(0x4708, T),       R(0x4708, T),       &B::Alarm2Up, nullptr,            kAll, kAll},
    {"Alarm 2 down",         C::DnLimit2, {},             R(0x4705, T),               R(0x4709, T),       R(0x4709, T),       &B::Alarm2Down, nullptr,          kAll, kAll},
    {"Alarm 3 up",           C::UpLimit3, {},             kNone,                      R(0x470A, T),       R(0x470A, T),       &B::Alarm3Up, nullptr,            kBC, kBC},
    {"Alarm 3 down",         C::DnLimit3, {},             kNone,                      R(0x470B, T),       R(0x470B, T),       &B::Alarm3Down, nullptr,          kBC, kBC},
    {"System alarm",         C::SALMode, {},              kNone,                      R(0x471F, L),       kNone,              &B::SystemAlarm, nullptr,         kOnB, kOnB},
    {"PV offset",            C::PVTune, {},               R(0x4714, S1),              R(0x471D, S1),      R(0x471D, S1),      &B::PvOffset, nullptr,            kAll, kAll},
    {"RTD offset",           C::RTDOfs, {},               R(0x4721, S1),              R(0x4732, S1),      R(0x4732, S1),      nullptr, nullptr,                 0, kAll},
    {"RTD gain",             C::RTDGain, {},              R(0x4722, W),               R(0x4733, W),       R(0x4733, W),       nullptr, nullptr,                 0, kAll},
    {"TC offset",            C::TCOfs, {},                R(0x4727, W),               R(0x4734, W),       R(0x4734, W),       nullptr, nullptr,                 0, kAll},
    {"TC gain",              C::TCGain, {},               R(0x4726, W),               R(0x4735, W),       R(0x4735, W),       nullptr, nullptr,                 0, kAll},
    {"Cold-junction offset", C::ColdJ, {},                R(0x4723, S1),              R(0x4736, S1),      R(0x4736, S1),      nullptr, nullptr,                 0, kAll},
    {"Linear offset",        C::mVOfs, {},                kNone,                      R(0x4737, W),       R(0x4737, W),       nullptr, nullptr,                 0, kBC},
    {"Linear gain",          C::mVGain, {},               kNone,                      R(0x4738, W),       R(0x4738, W),       nullptr, nullptr,                 0, kBC},
}};

}  // namespace

// Temperatures follow the decimal point passed in; every other encoding has a fixed mode.
// WholePercent gives kTenthsRounded, because model A's output level is kept in tenths but shown as
// whole units.
int DisplayMode(Encoding encoding, int decimalPoint) {
    switch (encoding) {
        case E::Temperature: return decimalPoint;
        case E::Tenths:
        case E::SignedTenths:
        case E::WholeKeptInTenths: return 1;
        case E::Hundredths: return 2;
        case E::WholePercent: return kTenthsRounded;
        case E::Whole:
        case E::List: return 0;
    }
    // Reached only for a value outside the enumerators, which is then shown with no decimals.
    return 0;
}

// WholeKeptInTenths and WholePercent are entered as whole numbers, even though their buffer or
// display values are in tenths.
EntryClass EntryClassOf(Encoding encoding) {
    switch (encoding) {
        case E::Temperature: return EntryClass::TemperatureLike;
        case E::Tenths:
        case E::SignedTenths: return EntryClass::Tenths;
        case E::Hundredths: return EntryClass::Hundredths;
        case E::Whole:
        case E::WholeKeptInTenths:
        case E::WholePercent:
        case E::List: return EntryClass::Whole;
    }
    return EntryClass::Whole;
}

// Two implied decimals only for Hundredths and one for every other encoding, Whole and List
// included; for example, a P coefficient text is parsed with two decimals.
int EntryPlaces(Encoding encoding) { return encoding == E::Hundredths ? 2 : 1; }

// An unknown model gets 0, so no mask test passes for it and WriteRegisterOf returns none.
std::uint8_t ModelBit(ModelCode model) {
    switch (model) {
        case kModelA: return kOnA;
        case kModelB: return kOnB;
        case kModelC: return kOnC;
        default: return 0;
    }
}

// Picks the model's column of the row; any model code other than the three known ones gets the
// shared absent entry.
const ModelRegister& ParameterRow::For(ModelCode model) const {
    switch (model) {
        case kModelA: return A;
        case kModelB: return B;
        case kModelC: return C;
        default: return kNone;
    }
}

// A view of the static table, valid for the whole run, in panel order.
std::span<const ParameterRow> RegisterMap() { return kMap; }

const ParameterRow& RowOf(Control control) {
    // Index by control once; every control has exactly one row (the tests check it).
    static const auto byControl = [] {
        std::array<const ParameterRow*, kControlCount> index{};
        for (const auto& row : RegisterMap()) {
            index[static_cast<std::size_t>(ControlIndex(row.First))] = &row;
            if (row.Second) index[static_cast<std::size_t>(ControlIndex(*row.Second))] = &row;
        }
        return index;
    }();
    // The caller must pass a control that has a row, since the pointer found is dereferenced as it
    // is.
    return *byControl[static_cast<std::size_t>(ControlIndex(control))];
}

// Heat/cool on model C has Reg 0 (kNone), so it gives none; on model B it gives 0x471A.
std::optional<int> ReadRegisterOf(Control control, ModelCode model) {
    const int reg = RowOf(control).For(model).Reg;
    return reg != 0 ? std::optional<int>(reg) : std::nullopt;
}

// Input type on model A: WrittenOn is kBC = 6 and ModelBit gives 1, and 6 & 1 = 0, so none is
// returned even though 0x4710 can be read.
std::optional<int> WriteRegisterOf(Control control, ModelCode model) {
    const ParameterRow& row = RowOf(control);
    if ((row.WrittenOn & ModelBit(model)) == 0) return std::nullopt;
    return ReadRegisterOf(control, model);
}

// Any other code, 0 and unknown codes included, falls to the default of tenths rounded.
int ModelADecimalPoint(int inputType) {
    switch (inputType) {
        case 1:
        case 3:
        case 5:
        case 11:
        case 12:
        case 14:
        case 15: return 1;
        default: return kTenthsRounded;
    }
}

// Model A has its own command register, while models B and C share one. Unknown models get
// kNoRegister, which equals the 0 that ModelRegister uses for absence.
int RestoreDefaultRegister(ModelCode model) {
    return model == kModelA ? 0x4724 : IsKnownModel(model) ? 0x474E : kNoRegister;
}

// The same model split as for restore-default: 0x4725 on model A, 0x474F on the other known
// models.
int ClearAdjustRegister(ModelCode model) {
    return model == kModelA ? 0x4725 : IsKnownModel(model) ? 0x474F : kNoRegister;
}

// The same split again: 0x470F on model A, 0x4717 on models B and C, kNoRegister otherwise.
int DownloadStatusRegister(ModelCode model) {
    return model == kModelA ? 0x470F : IsKnownModel(model) ? 0x4717 : kNoRegister;
}

// Level 1 gives 0x106E, level 2 gives 0x106F and level 3 gives 0x1070; a level of 0, 4 or a
// negative value gives kNoRegister.
int LevelKeyRegister(int level) { return level >= 1 && level <= 3 ? 0x106E + level - 1 : kNoRegister; }

}  // namespace tx
