/*
 * Turns one poll answer into a new copy of the controller reading, choosing the decoder by poll
 * step and by the reading's model, and then derives display texts, lamp bits and output presence
 * from a reading. Words wraps the answer span and masks each word to 16 bits. A decoder takes a
 * word only when the answer was long enough for it, so a short answer keeps the earlier values.
 * Step 1 runs for any model, but only changes anything for A, B or C. Steps 2 to 8 return the
 * reading unchanged for an unknown model.
 */
#include "monitor/reading_decoder.h"

#include "device/format_fixed.h"
#include "device/register_map.h"
#include "device/security_level.h"
#include "device/status_texts.h"

namespace tx {

namespace {

// The words of one answer; a word the answer did not carry is absent.
class Words {
public:
    explicit Words(std::span<const int> words) : words_(words) {}

    // A negative index is rejected before the cast, so it cannot wrap to a large size_t and pass.
    bool Has(int i) const { return i >= 0 && static_cast<std::size_t>(i) < words_.size(); }
    // Only for i with Has(i).
    int operator[](int i) const { return words_[static_cast<std::size_t>(i)] & 0xFFFF; }
    // Gives the low 8 bits of word i, or nothing for a short answer; the lamp and flag bytes are
    // read this way.
    std::optional<int> LowByte(int i) const { return Has(i) ? std::optional<int>((*this)[i] & 0xFF) : std::nullopt; }
    // Leaves field untouched when the answer has no word i.
    void Take(int i, int& field) const {
        if (Has(i)) field = (*this)[i];
    }

private:
    std::span<const int> words_;
};

bool Bit(int value, int bit) { return ((value >> bit) & 1) != 0; }

// Bit 0 of the flag byte clear: the device's parameters changed.
bool FlagSaysChanged(std::optional<int> flags) { return flags && (*flags & 1) == 0; }

// SecurityKnown is set only when word 0 arrived; without it the level and key bits stay as they
// were.
void TakeSecurityWord(ControllerReading& r, const Words& w) {
    if (!w.Has(0)) return;
    const SecurityWord s = DecodeSecurityWord(w[0]);
    r.SecurityLevelBits = s.LevelBits;
    r.KeyEnableBits = s.KeyBits;
    r.SecurityKnown = true;
}

// Step 1: model A takes its output mode from bit 2 of word 0 and a decimal point that
// ModelADecimalPoint derives from word 1. Model B takes its decimal point from word 1 as it
// stands.
void DecodeFeatures(ControllerReading& r, const Words& w) {
    if (r.Model == kModelA) {
        if (w.Has(0)) r.OutputMode = (w[0] >> 2) & 1;
        if (w.Has(1)) r.DecimalPoint = ModelADecimalPoint(w[1]);
    } else if (r.Model == kModelB) {
        if (w.Has(1)) {
            r.DecimalPoint = w[1];
            // Example: word 1 = 0 and word 0 = 1 give kTenthsRounded; word 1 = 0 and word 0 = 2
            // keep 0. Without word 0 the 0 stays.
            if (r.DecimalPoint == 0 && w.Has(0) && w[0] < 2) r.DecimalPoint = kTenthsRounded;
        }
    } else if (r.Model == kModelC) {
        TakeSecurityWord(r, w);
        // Model C's decimal point is fixed at 1, even when the answer carried no words.
        r.DecimalPoint = 1;
    }
}

// Step 2: model A's input voltage, PV status and auto-tune state; model B's output mode and its
// communication-write and program flags; model C's output kinds.
void DecodeOutputSetup(ControllerReading& r, const Words& w) {
    if (r.Model == kModelA) {
        w.Take(0, r.VoltageRaw);
        w.Take(1, r.AutoTuneState);
        w.Take(3, r.PvStatus);
    } else if (r.Model == kModelB) {
        w.Take(3, r.OutputMode);
        if (w.Has(0)) {
            r.ComWriteEnabled = w[0] & 1;
            // Example: word 0 = 0x21 sets both ComWriteEnabled (bit 0) and ProgramStatusWanted
            // (bit 5) to 1.
            r.ProgramStatusWanted = (w[0] >> 5) & 1;
        }
    } else if (!IsRestrictedModelC(r)) {
        w.Take(0, r.Out1Kind);
        w.Take(5, r.Out2Kind);
        // The mode is recomputed even if only one kind arrived; the kind that did not arrive keeps
        // its earlier value.
        r.OutputMode = ModelCOutputMode(r.Out1Kind, r.Out2Kind);
    }
}

// Steps 3 and 5: PV and SV, and the output levels of models B and C.
void DecodePvSvOutputs(ControllerReading& r, const Words& w) {
    // Model A and restricted model C leave the output levels alone. Model A's output 1 level comes
    // at steps 4 and 6 instead.
    if (!IsRestrictedModelC(r) && r.Model != kModelA) {
        w.Take(2, r.Out1Tenths);
        w.Take(3, r.Out2Tenths);
    }
    // The status check below tests the high byte of PvRaw. For example, 0x8003 becomes the status,
    // while 0x0123 gives status 0. The check runs even when word 0 was absent, and then uses the
    // earlier PvRaw.
    w.Take(0, r.PvRaw);
    w.Take(1, r.SvRaw);
    // Models B and C report an input fault in the PV word itself; model A at step 2.
    if (r.Model != kModelA) r.PvStatus = (r.PvRaw >> 8) == 0x80 ? r.PvRaw : 0;
}

// Step 4: the lamps, the change flags, the firmware version, the program flag, cold junction and voltage.
bool DecodeDeviceState(ControllerReading& r, const Words& w) {
    // These stay empty when the model or the answer does not supply them. An empty flag byte never
    // reports a change.
    std::optional<int> lamps;
    std::optional<int> flags;
    if (r.Model == kModelA) {
        w.Take(0, r.OutputMode);
        w.Take(1, r.RunState);
        w.Take(2, r.ComWriteEnabled);
        w.Take(3, r.FirmwareVersion);
        lamps = w.LowByte(4);
        flags = w.LowByte(5);
        // Model A's output word is scaled by 10 into tenths, so 57 becomes 570.
        if (w.Has(6)) r.Out1Tenths = 10 * w[6];
        w.Take(7, r.ColdJunctionRaw);
        // Model A and restricted model C are never asked for program status.
        r.ProgramStatusWanted = 0;
    } else if (IsRestrictedModelC(r)) {
        lamps = w.LowByte(0);
        r.ProgramStatusWanted = 0;
    } else {
        lamps = w.LowByte(0);
        flags = w.LowByte(1);
        w.Take(2, r.FirmwareVersion);
        w.Take(3, r.ProgramStatusWanted);
        w.Take(4, r.ProgramSvRaw);
        w.Take(6, r.ColdJunctionRaw);
        w.Take(7, r.VoltageRaw);
    }
    // LedStatus is replaced only when a lamp byte arrived.
    if (lamps) r.LedStatus = *lamps;
    // Model C's flag byte is read in the shared branch, but it never counts as a parameter change.
    return r.Model != kModelC && FlagSaysChanged(flags);
}

// Step 6: the lamps, the change flags, the run and auto-tune states.
bool DecodeRunState(ControllerReading& r, const Words& w) {
    std::optional<int> lamps;
    std::optional<int> flags;
    if (r.Model == kModelA) {
        lamps = w.LowByte(0);
        flags = w.LowByte(1);
        if (w.Has(2)) r.Out1Tenths = 10 * w[2];
    } else if (IsRestrictedModelC(r)) {
        lamps = w.LowByte(0);
    } else {
        lamps = w.LowByte(5);
        // Only model B has a flag byte at step 6; unrestricted model C reads lamps, auto-tune and
        // run state only.
        if (r.Model == kModelB) flags = w.LowByte(6);
        w.Take(4, r.AutoTuneState);
        w.Take(0, r.RunState);
    }
    if (lamps) r.LedStatus = *lamps;
    return r.Model != kModelC && FlagSaysChanged(flags);
}

// Step 8: the program status words.
void DecodeProgramStatus(ControllerReading& r, const Words& w) {
    if (!w.Has(0)) return;
    ProgramStatusWords p;
    // Count is the number of leading words present, up to 5. For example, a 3-word answer gives
    // Count 3, with Seconds and Minutes set.
    p.Count = w.Has(4) ? 5 : w.Has(3) ? 4 : w.Has(2) ? 3 : w.Has(1) ? 2 : 1;
    p.Mode = w[0];
    w.Take(1, p.Seconds);
    w.Take(2, p.Minutes);
    w.Take(3, p.Step);
    w.Take(4, p.Pattern);
    // The whole program record is replaced. Fields the answer lacked take ProgramStatusWords'
    // defaults, not their earlier values.
    r.Program = p;
}

}  // namespace

// Worked example: 0x35 (bits 0, 2, 4, 5) keeps 0x21 through the 0xE1 mask, then adds 0x02, 0x10
// and 0x08, which gives 0x3B.
int NormaliseModelALamps(int lampByte) {
    const int kept = lampByte & 0xE1;
    return kept | (Bit(lampByte, 4) ? 0x02 : 0) | (Bit(lampByte, 5) ? 0x10 : 0) | (Bit(lampByte, 2) ? 0x08 : 0) |
           (Bit(lampByte, 3) ? 0x04 : 0);
}

// Both identification words are needed; an answer of one word gives unknown.
ModelCode ModelFromIdentification(std::span<const int> words) {
    const Words w(words);
    if (!w.Has(0)) return kModelUnknown;
    return w.Has(1) ? IdentifiedModel(w[0], w[1]) : kModelUnknown;
}

// The result starts as a copy of before with ParametersChanged false, so a step that decodes
// nothing returns the reading unchanged.
StepReading DecodeStep(const ControllerReading& before, int step, std::span<const int> words) {
    StepReading out{before, false};
    ControllerReading& r = out.Reading;
    const Words w(words);
    if (step == 1) {
        DecodeFeatures(r, w);
        return out;
    }
    // Step 1 is handled above because it is what sets the decimal point and features for the
    // model. Every later step needs a model that IsKnownModel accepts.
    if (!IsKnownModel(r.Model)) return out;
    switch (step) {
        case 2: DecodeOutputSetup(r, w); break;
        case 3:
        case 5: DecodePvSvOutputs(r, w); break;
        case 4: out.ParametersChanged = DecodeDeviceState(r, w); break;
        case 6: out.ParametersChanged = DecodeRunState(r, w); break;
        case 7:
            if (r.Model == kModelC) TakeSecurityWord(r, w);
            break;
        case 8: DecodeProgramStatus(r, w); break;
        default: break;
    }
    return out;
}

// Works on a copy of before and changes only the fields whose words arrived. Offsets and cold
// junction are given one decimal, gains none. Model A reads its whole block at step 20 and skips
// words 4 and 5. Any other model and step pair returns the copy unchanged.
CalibrationDisplay DecodeCalibrationStep(const CalibrationDisplay& before, ModelCode model, int step,
                                         std::span<const int> words, bool* complete) {
    CalibrationDisplay c = before;
    const Words w(words);
    const auto text = [&w](int i, std::string& field, int decimals) {
        if (w.Has(i)) field = FormatFixed(w[i], decimals);
    };
    bool done = false;
    if (model == kModelA && step == 20) {
        w.Take(0, c.OutputType1Item);
        text(1, c.RTDOfs, 1);
        text(2, c.RTDGain, 0);
        text(3, c.ColdJ, 1);
        text(6, c.TCGain, 0);
        text(7, c.TCOfs, 0);
        done = true;
    } else if ((model == kModelB || model == kModelC) && step == 20) {
        w.Take(0, c.OutputType1Item);
        w.Take(1, c.OutputType2Item);
        text(2, c.RTDOfs, 1);
        text(3, c.RTDGain, 0);
        text(4, c.TCOfs, 0);
        text(5, c.TCGain, 0);
        text(6, c.ColdJ, 1);
    } else if ((model == kModelB || model == kModelC) && step == 21) {
        text(0, c.mVOfs, 0);
        text(1, c.mVGain, 0);
        done = true;
    }
    // complete is written whenever it is given, so steps that do not finish the block set it to
    // false.
    if (complete != nullptr) *complete = done;
    return c;
}

std::string PvText(const ControllerReading& reading) {
    // A nonzero PvStatus takes the place of the number. For example, status 0x8003 shows
    // PvStatusText(0x8003) whatever PvRaw holds.
    return reading.PvStatus != 0 ? PvStatusText(reading.PvStatus) : FormatFixed(reading.PvRaw, reading.DecimalPoint);
}

std::string SvText(const ControllerReading& reading) { return FormatFixed(reading.SvRaw, reading.DecimalPoint); }

std::optional<std::string> ProgramText(const ControllerReading& reading, bool serviceMode) {
    const ProgramStatusWords& p = reading.Program;
    // Count 0 means no program status was decoded, so there is no text.
    if (p.Count == 0) return std::nullopt;
    switch (p.Mode) {
        case 0:
            // Mode 0 needs the pattern and step words (all five); mode 2 needs seconds and minutes
            // (three words); mode 1 needs only the mode word.
            if (p.Count < 5) return std::nullopt;
            return PatternStepText(p.Pattern, p.Step);
        case 1: return FormatFixed(serviceMode ? reading.ProgramSvRaw : reading.SvRaw, reading.DecimalPoint);
        case 2:
            if (p.Count < 3) return std::nullopt;
            return TimeLeftText(p.Seconds, p.Minutes);
        // An unrecognised mode gives an empty text, not nothing, so the caller still shows
        // something.
        default: return std::string();
    }
}

int LampBits(const ControllerReading& reading) {
    // kUnknownCode marks a slot whose lamp byte was never read; it reads as all lamps off.
    if (reading.LedStatus == kUnknownCode) return 0;
    const int lamps = reading.LedStatus & 0xFF;
    return reading.Model == kModelA ? NormaliseModelALamps(lamps) : lamps;
}

bool AlarmOn(const ControllerReading& reading, int alarm) {
    // Alarm 1 is bit 4, alarm 2 is bit 1 and alarm 3 is bit 0 of the normalised byte; any other
    // alarm number is off.
    const int bit = alarm == 1 ? 4 : alarm == 2 ? 1 : alarm == 3 ? 0 : -1;
    return bit >= 0 && Bit(LampBits(reading), bit);
}

const char* UnitText(const ControllerReading& reading) {
    const int lamps = LampBits(reading);
    // Bit 2 is checked first, so a byte with both bits 2 and 3 reads as Celsius.
    return Bit(lamps, 2) ? kUnitCelsius : Bit(lamps, 3) ? kUnitFahrenheit : kUnitEngineering;
}

bool HasOutput1(const ControllerReading& reading) {
    if (!IsKnownModel(reading.Model) || IsRestrictedModelC(reading)) return false;
    // For model C, output 1 counts as absent when its kind is 2. Known models A and B always have
    // it.
    return reading.Model != kModelC || reading.Out1Kind != 2;
}

bool HasOutput2(const ControllerReading& reading) {
    if (!IsKnownModel(reading.Model) || IsRestrictedModelC(reading)) return false;
    if (reading.Model == kModelC) return reading.Out2Kind != 2;
    if (reading.Model == kModelA) return false;
    // Model B has a second output only when OutputMode is above 1; mode 0 or 1 gives false.
    return reading.OutputMode > 1;
}

}  // namespace tx
