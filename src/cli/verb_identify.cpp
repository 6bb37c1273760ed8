// txcli identify: asks a controller for its model and firmware version.
#include "cli/cli_args.h"
#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/conversions.h"
#include "device/model_code.h"
#include "device/status_texts.h"
#include "link/frame_codec.h"

namespace tx::cli {
namespace {

// The identification read asks function 103 for three words from this register. Its first two
// words name the model.
constexpr int kIdentificationRegister = 0x0012;
constexpr int kIdentificationWords = 3;
// Where each model keeps its firmware version word.
constexpr int kFirmwareRegisterA = 0x471B;
constexpr int kFirmwareRegisterBC = 0x472A;

constexpr char kIdentifyHelp[] =
    "usage: txcli identify --port PATH [line options] --address A\n"
    "Sends the identification read (function 103 at register 0x0012) as the monitor does and prints\n"
    "the model, then reads the firmware version word (model A 0x471B, models B and C 0x472A):\n"
    "  model B\n"
    "  F/W Version 3.12\n"
    "A model A controller answers the identification read with an exception (0xE7) or function 0x77.\n"
    "Exit code 0 when both are known; 1 with the outcome text, an unknown model or the port's problem\n"
    "on stderr; 2 for bad arguments.\n"
    "line options:\n";

// Shows a word as 0x and four hex digits, high byte first. For example, 0x0312 prints as "0x0312",
// and -1 (a word the answer did not carry) prints as "-".
std::string WordText(int word) {
    if (word < 0) return "-";
    return "0x" + ByteToHex(word >> 8) + ByteToHex(word & 0xFF);
}

int RunIdentify(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));

    CliLink link(port);
    const MonitorAnswer id = link.Require(kFunctionIdentify, kIdentificationRegister, kIdentificationWords);
    ModelCode model = kModelA;
    // A model A verdict needs no words. For the other verdicts, the first two words decide the
    // model, and a missing word goes to IdentifiedModel as -1.
    if (id.Verdict != MonitorVerdict::ModelA) {
        const int w0 = id.WordCount > 0 ? id.Words[0] : -1;
        const int w1 = id.WordCount > 1 ? id.Words[1] : -1;
        model = IdentifiedModel(w0, w1);
        // An unknown model stops the verb before the firmware read, and the error shows both words
        // in hex.
        if (!IsKnownModel(model)) {
            throw VerbFailure("unknown model (identification words " + WordText(w0) + " " + WordText(w1) + ")");
        }
    }
    out << "model " << model << '\n';
    // The firmware version word is read with a plain one-register read from the model's own
    // register.
    const MonitorAnswer firmware =
        link.Require(kFunctionRead, model == kModelA ? kFirmwareRegisterA : kFirmwareRegisterBC, 1);
    if (firmware.WordCount < 1) throw VerbFailure("the firmware version answer carries no register");
    out << FirmwareCaption(firmware.Words[0]) << '\n';
    return 0;
}

const std::string kIdentifyHelpText = std::string(kIdentifyHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kIdentifyVerb = RegisterVerb(
    {"identify", "print the model and firmware version of a controller", kIdentifyHelpText, RunIdentify});

}  // namespace
}  // namespace tx::cli
