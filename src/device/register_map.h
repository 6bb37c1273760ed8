#pragma once
// Where every parameter lives in the controllers of models A, B and C, how its word is encoded, where the
// decoded value is kept and how it is shown. One table: the parameter decoder reads the words of a block
// through it and the write rules take their registers from it. Also the command and key registers.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "device/device_slot.h"
#include "device/model_code.h"
#include "device/parameter_buffer.h"
#include "device/parameter_controls.h"
#include "device/access_registers.h"

namespace tx {

enum class Encoding : std::uint8_t {
    List,               // item index of a list
    Temperature,        // signed, shown with the slot's DecimalPoint; entered as a temperature-like value
    Tenths,             // one implied decimal
    SignedTenths,       // one implied decimal, signed
    Hundredths,         // two implied decimals
    Whole,              // the quantity itself
    WholeKeptInTenths,  // model A's PD and I offsets: whole in the device, tenths in the buffer
    WholePercent,       // model A's output 1 level: whole % in the device, shown rounded from tenths
};

// Display mode for FormatFixed: 0..3 decimals or kTenthsRounded; the slot's DecimalPoint for temperatures.
// No meaning for lists.
int DisplayMode(Encoding encoding, int decimalPoint);

// Entry classes of the panel's boxes.
enum class EntryClass : std::uint8_t { Tenths, Hundredths, Whole, TemperatureLike };
EntryClass EntryClassOf(Encoding encoding);
// Implied decimals with which the box's text is parsed.
int EntryPlaces(Encoding encoding);

// Model bits of the masks below.
inline constexpr std::uint8_t kOnA = 1;
inline constexpr std::uint8_t kOnB = 2;
inline constexpr std::uint8_t kOnC = 4;
std::uint8_t ModelBit(ModelCode model);

struct ModelRegister {
    std::uint16_t Reg = 0;  // 0: the model has no such register
    Encoding Enc = Encoding::List;
};

struct ParameterRow {
    std::string_view Parameter;               // e.g. "Control period 1"
    Control First;                            // the control that shows it
    std::optional<Control> Second;            // a second control showing the same value
    ModelRegister A, B, C;
    std::int16_t ParameterBuffer::*BufferField = nullptr;  // where the decoder keeps it
    int DeviceSlot::*SlotField = nullptr;     // the slot value it is kept in or shown from
    std::uint8_t DecodedOn = 0;               // models whose parameter read stores the word as it is
    std::uint8_t WrittenOn = 0;               // models on which the panel writes it

    const ModelRegister& For(ModelCode model) const;
};

std::span<const ParameterRow> RegisterMap();

// The row of a control (every control of the panel has one).
const ParameterRow& RowOf(Control control);

// The register the panel writes a control's value to on a model; none when the model has no such register
// or the panel does not write it there.
std::optional<int> WriteRegisterOf(Control control, ModelCode model);

// The register a control's value is read from on a model (also where the panel does not write it); none
// when the model lacks it.
std::optional<int> ReadRegisterOf(Control control, ModelCode model);

// Model A's display resolution from its input type code: 1 decimal for 1, 3, 5, 11, 12, 14 and 15, else
// tenths rounded to whole units.
int ModelADecimalPoint(int inputType);

// --- special registers ---
// The unlock register, the memory stream registers and the ramp/soak program registers that the monitor
// engine itself writes and streams through are in device/access_registers.h; these are the others.
inline constexpr int kNoRegister = 0;

int RestoreDefaultRegister(ModelCode model);  // command, value = unlock code
int ClearAdjustRegister(ModelCode model);     // command, value = unlock code
int DownloadStatusRegister(ModelCode model);  // the status byte a download writes first

inline constexpr int kSecurityStateRegister = 0x4751;  // model C: key bits 0-2, level bits 3-6
inline constexpr int kModelBExtensionFirst = 0x1017;   // model B registers a download also writes
inline constexpr int kModelBExtensionLast = 0x101E;

// Model C: the register that switches the key of level 1, 2 or 3 on or off (0x106E..0x1070); kNoRegister
// for another level.
int LevelKeyRegister(int level);

}  // namespace tx
