// txcli calibration: reads a controller's input calibration values and output types, as the monitor's
// service mode does (the unlock write first, then the calibration block).
#include <algorithm>
#include <iomanip>
#include <optional>
#include <span>
#include <string>

#include "cli/cli_args.h"
#include "cli/identified_model.h"
#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/app_config.h"
#include "device/access_registers.h"
#include "device/parameter_controls.h"
#include "device/security_level.h"
#include "device/register_map.h"
#include "link/frame_codec.h"
#include "monitor/poll_steps.h"
#include "monitor/reading_decoder.h"

namespace tx::cli {
namespace {

constexpr char kCalibrationHelp[] =
    "usage: txcli calibration --port PATH [line options] --address A [--unlock-code N]\n"
    "Identifies the controller, writes the unlock code to its unlock register (model A 0x471B, models B\n"
    "and C 0x472A) and reads its calibration block as the service mode does (model A 0x4720, 8 registers;\n"
    "models B and C 0x4730, 7 registers, and 0x4737, 2 registers). Prints one line per value, with the\n"
    "captions of the PV tuning group:\n"
    "  Output Type1   Relay\n"
    "  RTD Offset     0.0\n"
    "  ...\n"
    "Model A has no output type 2 and no linear offset and gain. A model C controller whose security\n"
    "level is below \"Read All, SV,AT\" lets nothing of it be read.\n"
    "  --unlock-code N        the code the controllers know (default 0x5AA5, as in txutil.ini)\n"
    "Exit code 0 when the values were read; 1 with the outcome text or the port's problem on stderr; 2 for\n"
    "bad arguments.\n"
    "line options:\n";

// The lowest level bits at which a model C lets the calibration be read. Lower levels end the verb
// before the unlock write.
constexpr int kReadAllLevel = 4;

// Pads the caption to 15 columns, left-aligned, so the values line up as in the help example.
void Line(std::ostream& out, Control control, const std::string& value) {
    out << std::left << std::setw(15) << InfoOf(control).Caption << value << '\n';
}

// Maps an item index to its caption in the control's item list. An index outside the list, such as
// -1, prints as "-".
std::string ItemText(Control control, int item) {
    const auto items = InfoOf(control).Items;
    return item >= 0 && item < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(item)] : "-";
}

int RunCalibration(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {"--unlock-code"});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
    port.RequireAddress();
    const std::string* code = options.Value("--unlock-code");
    // --unlock-code must fit one 16-bit word (0 to 0xFFFF). Without it, kDefaultUnlockCode is
    // sent.
    const int unlockCode =
        code != nullptr ? static_cast<int>(ParseNumber(*code, 0, 0xFFFF, "--unlock-code")) : kDefaultUnlockCode;

    CliLink link(port);
    const ModelCode model = RequireModel(link);
    // Models other than C keep 8 as the level bits that PollRequest is given for each step.
    int levelBits = 8;
    if (model == kModelC) {
        // Model C reports its security state first, so a level that is too low stops the verb
        // before anything is written.
        const MonitorAnswer security = link.Require(kFunctionRead, kSecurityStateRegister, 1);
        if (security.WordCount < 1) throw VerbFailure("the security state answer carries no register");
        levelBits = DecodeSecurityWord(security.Words[0]).LevelBits;
        if (levelBits < kReadAllLevel) throw VerbFailure("the controller's security level lets no calibration be read");
    }
    // The unlock write must come back as an echo before the calibration block is read.
    if (!link.Require(kFunctionWrite, UnlockRegister(model), unlockCode).IsWriteAnswer) {
        throw VerbFailure("the unlock write was answered by no echo");
    }

    // The monitor's own decoding of the calibration block.
    CalibrationDisplay c;
    // The two steps are read in order, and each is decoded onto the result of the one before. A
    // step for which PollRequest gives no read ends the loop, keeping whatever was decoded so far.
    for (int step : {kStepCalibration, kStepCalibrationLinear}) {
        const std::optional<PollRead> read = PollRequest(step, model, levelBits);
        if (!read) break;
        const MonitorAnswer answer = link.Require(read->Function, read->Register, read->Count);
        // Only the answer's first WordCount words are decoded. The count is clamped to
        // 0..Words.size(), so a negative or oversized count cannot reach past the array.
        const auto words = std::span<const int>(answer.Words).first(
            static_cast<std::size_t>(std::clamp(answer.WordCount, 0, static_cast<int>(answer.Words.size()))));
        c = DecodeCalibrationStep(c, model, step, words);
    }

    // Output type 2 and the mV offset and gain are printed for every model except A.
    const bool modelBC = model != kModelA;
    Line(out, Control::OutputType1, ItemText(Control::OutputType1, c.OutputType1Item));
    if (modelBC) Line(out, Control::OutputType2, ItemText(Control::OutputType2, c.OutputType2Item));
    Line(out, Control::RTDOfs, c.RTDOfs);
    Line(out, Control::RTDGain, c.RTDGain);
    Line(out, Control::TCOfs, c.TCOfs);
    Line(out, Control::TCGain, c.TCGain);
    Line(out, Control::ColdJ, c.ColdJ);
    if (modelBC) {
        Line(out, Control::mVOfs, c.mVOfs);
        Line(out, Control::mVGain, c.mVGain);
    }
    return 0;
}

const std::string kCalibrationHelpText = std::string(kCalibrationHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kCalibrationVerb =
    RegisterVerb({"calibration", "read a controller's calibration values (unlock write first)", kCalibrationHelpText,
                  RunCalibration});

}  // namespace
}  // namespace tx::cli
