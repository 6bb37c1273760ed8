/*
 * Turns txsim's argument list into TxsimOptions. Flags set booleans, value options take the next
 * argument, device and fault specifications go to their own parsers, and numeric words are read as
 * decimal or 0x hexadecimal up to 0xFFFF. Parsing fills a local copy that reaches the caller only
 * when every argument and the cross-device check pass, so a failure leaves the caller's options
 * untouched.
 */
#include "sim/txsim_options.h"

#include <charconv>

#include "core/printable_text.h"

namespace tx::sim {

// main prints this with fputs for --help, so the text carries its own final newline.
const char* const kTxsimUsage =
    "Usage: txsim --device SPEC [--device SPEC ...] [--link PATH] [--unlock-code N] [--wire-time]\n"
    "             [--echo] [--faults SPEC [--fault-log PATH]] [--exit-with-parent] [--tcp PORT]\n"
    "\n"
    "Serves simulated TX4100/TX4300 controllers on a pseudo-terminal and prints its device path.\n"
    "Runs until SIGINT or SIGTERM.\n"
    "\n"
    "  --device SPEC       one controller, e.g. addr=1,model=B,baud=9600,parity=even,data=7,stop=1,\n"
    "                      framing=ascii,delay=3 (delay in ms). Defaults: model B, 9600, even, 7 data\n"
    "                      bits (8 for rtu), 1 stop bit, ascii, delay 0. Also fault=N (PV word 0x80NN)\n"
    "                      and, for model C, keys=0..7, level=1|2|4|8, key1/key2/key3=HHHH.\n"
    "                      every=N answers only every Nth request, answers=N falls silent after N.\n"
    "                      The process:\n"
    "                      lag=SECONDS (1 to 3600, default 30: how fast PV follows), noise=TENTHS (0 to\n"
    "                      50, default 1: how far PV wanders).\n"
    "                      memory=FILE.PAR starts the parameter memory from a backup file.\n"
    "  --link PATH         also make a symbolic link to the device at PATH (removed on exit)\n"
    "  --unlock-code N     the code written before protected writes (default 0x5AA5)\n"
    "  --wire-time         answer no faster than a real line: the request and the answer take the time\n"
    "                      their characters need at the baud rate the client set\n"
    "  --echo              give back every byte the client sends before any answer, as a USB-RS485\n"
    "                      adapter with local echo does\n"
    "  --faults SPEC       a faulty bus: corrupt=P,drop=P,truncate=P,late=MS:P,noise=P,exception=CODE:P,\n"
    "                      address=A:P,seed=N (any of them; P the probability per answer, 0 to 1): a\n"
    "                      flipped bit, a dropped answer, an answer cut short, an answer MS ms late, 1 to 8\n"
    "                      random bytes after the answer, an exception answer with CODE, an answer from\n"
    "                      address A. The same seed gives the same faults.\n"
    "  --fault-log PATH    one line per answer that met a fault (default: standard error)\n"
    "  --exit-with-parent  end when the process that started txsim ends\n"
    "  --tcp PORT          also serve the bus on 127.0.0.1:PORT as a serial device server in raw TCP\n"
    "                      mode (one client at a time, its line at the first device's baud rate); 0\n"
    "                      picks a free port. The address is printed on a second line, tcp://HOST:PORT\n"
    "  --help              this text\n"
    "  --version           the version\n";

namespace {

bool ParseWord(const std::string& text, std::uint16_t& value) {
    int base = 10;
    std::size_t start = 0;
    // The prefix needs at least one digit after it. A bare "0x" is read in base 10 and fails at
    // the x, since parsing stops after the 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    unsigned parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data() + start, end, parsed, base);
    // The whole text must be used and fit 16 bits: "70000" fails and "0xFFFF" gives 65535. An
    // empty text fails because start equals its size, and a sign is refused because from_chars
    // reads an unsigned value.
    if (start == text.size() || result.ec != std::errc() || result.ptr != end || parsed > 0xFFFF) return false;
    value = static_cast<std::uint16_t>(parsed);
    return true;
}

}  // namespace

bool ParseTxsimArguments(const std::vector<std::string>& args, TxsimOptions& options, std::string& error) {
    TxsimOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Value options consume the next argument by advancing i past it.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            parsed.Help = true;
        } else if (arg == "--exit-with-parent") {
            parsed.ExitWithParent = true;
        } else if (arg == "--wire-time") {
            parsed.WireTime = true;
        } else if (arg == "--tcp") {
            std::uint16_t port = 0;
            // The port goes through ParseWord, so it ranges from 0 to 65535 and may be hex. A
            // following option such as --echo is taken as the port and rejected.
            if (!hasValue || !ParseWord(args[++i], port)) {
                error = "--tcp needs a TCP port from 0 to 65535";
                return false;
            }
            // Repeating --tcp keeps the last port.
            parsed.TcpPort = port;
        } else if (arg == "--echo") {
            parsed.Echo = true;
        } else if (arg == "--device" || arg == "--link" || arg == "--unlock-code" || arg == "--faults" ||
                   arg == "--fault-log") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken even when it looks like an option, so --link --echo makes
            // the link path "--echo".
            const std::string& value = args[++i];
            if (arg == "--link") {
                parsed.LinkPath = value;
            } else if (arg == "--fault-log") {
                parsed.FaultLogPath = value;
            } else if (arg == "--faults") {
                // The fault and device parsers write their own error text.
                if (!ParseFaultOptions(value, parsed.Faults, error)) return false;
            } else if (arg == "--unlock-code") {
                if (!ParseWord(value, parsed.UnlockCode)) {
                    error = "--unlock-code must be 0 to 65535 (decimal or 0x hexadecimal)";
                    return false;
                }
            } else {
                DeviceSpec spec;
                if (!ParseDeviceSpec(value, spec, error)) return false;
                // Devices keep their command-line order.
                parsed.Devices.push_back(spec);
            }
        } else {
            // The unknown argument passes through PrintableText before it reaches the message.
            error = "unknown argument '" + PrintableText(arg) + "' (see --help)";
            return false;
        }
    }
    // --help alone is accepted without any device, and main then prints the usage.
    if (!parsed.Help && parsed.Devices.empty()) {
        error = "at least one --device is needed (see --help)";
        return false;
    }
    // Each pair is compared once. Two devices clash only when address, framing and baud rate all
    // match, the three things the bus compares, so address 1 at 9600 in ASCII and address 1 at
    // 9600 in RTU may coexist.
    for (std::size_t i = 0; i < parsed.Devices.size(); ++i) {
        for (std::size_t j = i + 1; j < parsed.Devices.size(); ++j) {
            const LineSettings& a = parsed.Devices[i].Line;
            const LineSettings& b = parsed.Devices[j].Line;
            if (a.Address == b.Address && a.IsRtu == b.IsRtu && a.BaudRate == b.BaudRate) {
                error = "two devices would answer address " + std::to_string(a.Address) + " on the same line settings";
                return false;
            }
        }
    }
    // Only here are the caller's options replaced.
    options = parsed;
    return true;
}

}  // namespace tx::sim
