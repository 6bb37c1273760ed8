/*
 * Turns one parameter block answer into buffer fields, slot values and panel control states. Every
 * step first copies the words that the register map assigns to this model. A per-step routine then
 * applies the model's rules for lock status, decimal point and output mode, and refreshes its
 * controls through ShowControlValue. The steps depend on their order: the decimal point settled in
 * steps 10 and 11 formats the texts of later steps, and only step 14 applies the visibility and
 * enabling rules and reports completion.
 */
#include "parameters/parameter_decoder.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "device/format_fixed.h"
#include "device/register_map.h"
#include "device/status_texts.h"
#include "parameters/panel_rules.h"

namespace tx {

namespace {

using C = Control;

// A RunStop value of 4 is mapped to value 0 before its list item is chosen.
constexpr int kRunStateShownAsStop = 4;
constexpr int kManualMethod = 2;

// The words of the answer, addressed by register within the block that the step read.
class Block {
public:
    // WordCount is clamped to the words actually present: with Register 100, WordCount 5 and three
    // words, At answers only for registers 100 to 102.
    explicit Block(const ParameterBlockAnswer& answer)
        : answer_(answer),
          start_(answer.Register),
          count_(std::clamp(answer.WordCount, 0, static_cast<int>(answer.Words.size()))) {}

    std::optional<int> At(int reg) const {
        const int i = reg - start_;
        if (i < 0 || i >= count_) return std::nullopt;
        // Only the low 16 bits of a word are kept, so values come out in 0..65535.
        return answer_.Words[static_cast<std::size_t>(i)] & 0xFFFF;
    }
    std::optional<int> At(std::optional<int> reg) const { return reg ? At(*reg) : std::nullopt; }

private:
    const ParameterBlockAnswer& answer_;
    int start_;
    int count_;
};

// Every parameter whose register lies in the block and that this model's read stores as it is.
void StoreMappedWords(const Block& block, ModelCode model, ParameterBuffer& buffer, DeviceSlot& slot) {
    for (const ParameterRow& row : RegisterMap()) {
        if ((row.DecodedOn & ModelBit(model)) == 0) continue;
        const ModelRegister& where = row.For(model);
        const auto word = block.At(where.Reg);
        if (!word) continue;
        // Parameters kept in tenths are scaled up: a word of 25 is stored as 250.
        const int value = where.Enc == Encoding::WholeKeptInTenths ? *word * 10 : *word;
        if (row.BufferField) buffer.*row.BufferField = BufferWord(value);
        if (row.SlotField) slot.*row.SlotField = value;
    }
}

void Show(ParameterPanelState& panel, std::initializer_list<Control> controls, const ParameterBuffer& buffer,
          const DeviceSlot& slot) {
    for (Control control : controls) ShowControlValue(panel, control, buffer, slot);
}

bool IsTemperatureUnit(const ParameterBuffer& buffer) { return static_cast<std::uint16_t>(buffer.Unit) < 2; }

// Step 10: model A's lock status, the decimal point, auto-tune and the firmware caption.
void DecodeLockAndDecimalPoint(const Block& block, ParameterBuffer& buffer, ParameterPanelState& panel,
                               DeviceSlot& slot) {
    const ModelCode model = slot.Model;
    if (model == kModelA) {
        if (const auto code = block.At(ReadRegisterOf(C::LockStatus, model))) {
            // Model A's lock code arrives in this block; model B takes its code in step 12, and
            // model C derives its lock status from its security bits.
            buffer.LockStatus = BufferWord(ModelALockStatus(*code));
        }
    } else {
        if (model == kModelB) {
            Show(panel, {C::ALM3Mode, C::Pointer}, buffer, slot);
        } else {
            // Model C keeps no decimal point: the panel's Decimal box chooses it.
            const int chosen = panel[C::Pointer].Item;
            if (chosen >= 0 && chosen < ItemCount(C::Pointer)) slot.DecimalPoint = chosen;
        }
        // A temperature unit with no decimal point set falls back to kTenthsRounded.
        if (slot.DecimalPoint == 0 && IsTemperatureUnit(buffer)) slot.DecimalPoint = kTenthsRounded;
    }
    Show(panel, {C::AT}, buffer, slot);
    panel.FirmwareCaption = FirmwareCaption(slot.FirmwareVersion);
}

// Step 11: model A's decimal point from its input type, dead bands, offsets, alarm modes and the unit.
void DecodeAlarmModesAndUnit(const Block& block, ParameterBuffer& buffer, ParameterPanelState& panel,
                             DeviceSlot& slot) {
    if (slot.Model == kModelA) {
        if (const auto input = block.At(ReadRegisterOf(C::InputB, kModelA))) {
            // Set before the offsets below are shown, since ShowControlValue formats text with the
            // slot's decimal point.
            slot.DecimalPoint = ModelADecimalPoint(*input);
        }
    } else {
        Show(panel, {C::Coeff, C::DeadBand1, C::DeadBand2, C::Hyst2}, buffer, slot);
    }
    Show(panel, {C::PDOffset, C::ALM1Mode, C::ALM2Mode, C::Unit}, buffer, slot);
}

// Step 12: lock status, output functions, input, control periods, control method, run/stop and
// communication write.
void DecodeControlSetup(const Block& block, ParameterBuffer& buffer, ParameterPanelState& panel, DeviceSlot& slot) {
    const ModelCode model = slot.Model;
    if (model == kModelB) {
        if (const auto code = block.At(ReadRegisterOf(C::LockStatus, model))) {
            buffer.LockStatus = BufferWord(ModelBLockStatus(*code));
        }
        Show(panel, {C::SALMode}, buffer, slot);
    } else if (model == kModelC) {
        slot.OutputMode = ModelCOutputMode(slot.Out1Kind, slot.Out2Kind);
        // Model C's lock status comes from its security bits rather than from a block word.
        buffer.LockStatus = BufferWord(ModelCLockStatus(slot.SecurityLevelBits));
        Show(panel, {C::Out1Sel, C::Out2Sel}, buffer, slot);
    }
    if (model != kModelA) Show(panel, {C::InputB, C::HCPeriod2, C::HCPeriodPID2}, buffer, slot);
    Show(panel,
         {C::CtrlSet, C::PVTune, C::HeatCool, C::HCPeriod1, C::HCPeriodPID1, C::LockStatus, C::RunStop, C::ComWrite},
         buffer, slot);
    // Applied after the lists are filled, from the ControlMethod that this block just stored.
    ApplyControlMethodView(panel, buffer.ControlMethod);
}

// Step 13: the PID terms, hysteresis, tune-out limits and the third alarm's limits.
void DecodePidTerms(ParameterBuffer& buffer, ParameterPanelState& panel, DeviceSlot& slot) {
    if (slot.Model != kModelA) Show(panel, {C::UpLimit3, C::DnLimit3}, buffer, slot);
    Show(panel, {C::Pb, C::Ti, C::Td, C::IOffset, C::Hyst1, C::CurrHi, C::CurrLo}, buffer, slot);
    ApplyOffsetView(panel, buffer.Ti);
}

// Step 14, the last of the block: ranges, alarm limits, SV, the manual output levels, then the panel's
// visibility and enabling rules.
void DecodeLimitsAndSetValue(bool serviceMode, ParameterBuffer& buffer, ParameterPanelState& panel, DeviceSlot& slot) {
    Show(panel, {C::RangeHi, C::RangeLo, C::UpLimit1, C::DnLimit1, C::UpLimit2, C::DnLimit2, C::SV}, buffer, slot);
    // The manual output levels are shown only under control method 2, and model A gets no second
    // level.
    if (buffer.ControlMethod == kManualMethod) {
        Show(panel, {C::OUTQ1}, buffer, slot);
        if (slot.Model != kModelA) Show(panel, {C::OUTQ2}, buffer, slot);
    }
    // Visibility comes before enabling; both run only here, once the whole block is decoded.
    ApplyVisibilityRules(panel, slot, serviceMode);
    ApplyEnablingRules(panel, slot);
}

}  // namespace

// Integer division throughout: code 4 gives 0 + 4 / 2 = 2.
int ModelALockStatus(int code) { return code / 15 + (code % 10) / 2; }

// Code 11 gives 1 + 1 = 2, code 1 gives 0 + 1 = 1.
int ModelBLockStatus(int code) { return code / 10 + code % 10; }

int ModelCLockStatus(int securityLevelBits) {
    // Bit 0 is tested first, so it wins: bits 0b011 give Lock All.
    if ((securityLevelBits & 1) != 0) return kLockAllItem;
    if ((securityLevelBits & 6) != 0) return kLockNotSvItem;
    return 0;
}

void ShowControlValue(ParameterPanelState& panel, Control control, const ParameterBuffer& buffer,
                      const DeviceSlot& slot) {
    const ParameterRow& row = RowOf(control);
    int value = 0;
    if (row.BufferField) {
        value = buffer.*row.BufferField;
    } else if (row.SlotField) {
        value = slot.*row.SlotField;
    } else {
        return;  // shown by the calibration read or the program status
    }
    ControlState& shown = panel[control];
    // A list gets the item for the value. Other controls get the value as fixed-point text, in the
    // display mode of this model's encoding and the slot's decimal point.
    if (IsList(control)) {
        if (control == C::RunStop && value == kRunStateShownAsStop) value = 0;
        shown.Item = ItemFor(control, value);
    } else {
        shown.Text = FormatFixed(value, DisplayMode(row.For(slot.Model).Enc, slot.DecimalPoint));
    }
}

bool DecodeParameterStep(const ParameterBlockAnswer& answer, DeviceSlot& slot, ParameterBuffer& buffer,
                         ParameterPanelState& panel) {
    const int step = answer.Step;
    // Answers outside the parameter steps change nothing and do not report completion.
    if (step < kStepParameterFirst || step > kStepParameterLast) return false;
    const Block block(answer);
    // The mapped words are stored before the step routine runs, so its Show calls read this
    // block's values.
    StoreMappedWords(block, slot.Model, buffer, slot);
    switch (step) {
        case 10: DecodeLockAndDecimalPoint(block, buffer, panel, slot); return false;
        case 11: DecodeAlarmModesAndUnit(block, buffer, panel, slot); return false;
        case 12: DecodeControlSetup(block, buffer, panel, slot); return false;
        case 13: DecodePidTerms(buffer, panel, slot); return false;
        // Any step in range other than 10 to 13 is treated as the last one and completes the
        // block.
        default: DecodeLimitsAndSetValue(answer.ServiceMode, buffer, panel, slot); return true;
    }
}

}  // namespace tx
