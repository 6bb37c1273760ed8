// txcli read: reads registers of one controller on the serial line.
#include "cli/cli_args.h"
#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "link/frame_codec.h"

namespace tx::cli {
namespace {

// The most registers whose answer fits the 100-byte receive buffer: 4n + 11 characters in ASCII,
// 2n + 5 bytes in RTU.
constexpr int kMostAsciiRegisters = (kReceiveBufferSize - 11) / 4;
constexpr int kMostRtuRegisters = (kReceiveBufferSize - 5) / 2;

constexpr char kReadHelp[] =
    "usage: txcli read --port PATH [line options] --address A REGISTER [COUNT]\n"
    "Reads COUNT registers (default 1; at most 22 in ASCII, 47 in RTU) from REGISTER and prints one\n"
    "line per register: \"0x4700 = 300 (0x012C)\". Sends function 3 with the monitor's time-outs.\n"
    "An answer with another function or another register count than asked is refused.\n"
    "Exit code 0 on a good answer; 1 with the outcome text (time-out, checksum, exception, ...) or\n"
    "the port's problem on stderr; 2 for bad arguments.\n"
    "line options:\n";

int RunRead(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {});
    const auto& fields = options.Positional();
    if (fields.empty() || fields.size() > 2) throw UsageError("needs REGISTER [COUNT]");
    const int most = port.Settings.IsRtu ? kMostRtuRegisters : kMostAsciiRegisters;
    const auto reg = static_cast<int>(ParseNumber(fields[0], 0, 0xFFFF, "REGISTER"));
    const int count = fields.size() > 1 ? static_cast<int>(ParseNumber(fields[1], 1, most, "COUNT")) : 1;
    if (reg + count - 1 > 0xFFFF) throw UsageError("REGISTER + COUNT goes past register 0xFFFF");

    CliLink link(port);
    const MonitorAnswer answer = link.Require(kFunctionRead, reg, count);
    // Exactly COUNT values or none (the check already refuses another register count).
    if (answer.WordCount != count) throw VerbFailure(msg::kReceiveFormatError);
    for (int i = 0; i < answer.WordCount; ++i) out << RegisterLine(reg + i, answer.Words[i]) << '\n';
    return 0;
}

const std::string kReadHelpText = std::string(kReadHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kReadVerb =
    RegisterVerb({"read", "read registers of a controller on a serial port", kReadHelpText, RunRead});

}  // namespace
}  // namespace tx::cli
