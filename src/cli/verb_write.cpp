// txcli write: writes one register of one controller on the serial line.
#include "cli/cli_args.h"
#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "link/frame_codec.h"

namespace tx::cli {
namespace {

constexpr char kWriteHelp[] =
    "usage: txcli write --port PATH [line options] --address A REGISTER VALUE\n"
    "Writes VALUE (0 to 0xFFFF, or -32768 to -1 for a signed word) to REGISTER with function 6 and\n"
    "prints the controller's echo: \"0x4701 = 300 (0x012C)\". The echo must repeat the request.\n"
    "Protected registers need the unlock write first (a write of the unlock code, as the utility does).\n"
    "Exit code 0 on a good echo; 1 with the outcome text or the port's problem on stderr; 2 for bad\n"
    "arguments.\n"
    "line options:\n";

// Parses REGISTER and VALUE, sends one function-6 write through CliLink and prints the result.
// Both -1 and 0xFFFF pass the VALUE range, so a signed word can be given either way.
int RunWrite(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {});
    const auto& fields = options.Positional();
    if (fields.size() != 2) throw UsageError("needs REGISTER VALUE");
    const auto reg = static_cast<int>(ParseNumber(fields[0], 0, 0xFFFF, "REGISTER"));
    const auto value = static_cast<int>(ParseNumber(fields[1], -32768, 0xFFFF, "VALUE"));

    CliLink link(port);
    const MonitorAnswer answer = link.Require(kFunctionWrite, reg, value);
    // A good answer to a write is its echo; a read answer in its place is none.
    if (!answer.IsWriteAnswer) throw VerbFailure(msg::kUnknownCommand);
    // Built from the sent register and value rather than from fields of the answer.
    out << RegisterLine(reg, value) << '\n';
    return 0;
}

// kWriteHelp ends with the "line options:" heading, and the port options' own help follows it
// here.
const std::string kWriteHelpText = std::string(kWriteHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kWriteVerb =
    RegisterVerb({"write", "write one register of a controller on a serial port", kWriteHelpText, RunWrite});

}  // namespace
}  // namespace tx::cli
