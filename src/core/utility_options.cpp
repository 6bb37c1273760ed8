/*
 * Parses the desktop utility's arguments in one pass. Flags set fields of a freshly reset
 * UtilityOptions. Each --port value, whether it comes as the next argument or after '=', goes
 * through ParsePortOption and is appended in order. The first bad argument stops parsing with a
 * one-line error. AsksForHelp and AsksForVersion scan the same arguments without parsing them, so
 * a help or version request is seen even when another argument would fail.
 */
#include "core/utility_options.h"

#include <algorithm>

#include "core/printable_text.h"

namespace tx {

namespace {

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "-?";
}

// Only a value that ParsePortOption accepts is appended; its reason gets the "--port: " prefix so
// the operator sees which option failed.
bool AddPort(const std::string& value, UtilityOptions& options, std::string& error) {
    PortOption port;
    std::string reason;
    if (!ParsePortOption(value, port.Number, port.Path, reason)) {
        error = "--port: " + reason;
        return false;
    }
    options.Ports.push_back(port);
    return true;
}

}  // namespace

bool ParseUtilityOptions(const std::vector<std::string>& args, UtilityOptions& options, std::string& error) {
    // Reset first, so nothing from an earlier call survives; on failure options keeps what was
    // parsed before the bad argument.
    options = UtilityOptions{};
    const std::string portPrefix = "--port=";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--demo") {
            options.Demo = true;
        } else if (arg == "--no-wire-time") {
            options.WireTime = false;
        } else if (IsHelp(arg)) {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else if (arg == "--port") {
            // "--port" as the last argument has no value; this check keeps args[++i] in range.
            if (i + 1 == args.size()) {
                error = "--port needs a value COMn=PATH";
                return false;
            }
            // ++i consumes the value, so the loop resumes after it; a value beginning with "--" is
            // still taken as the port value, not as an option.
            if (!AddPort(args[++i], options, error)) return false;
        } else if (arg.rfind(portPrefix, 0) == 0) {
            if (!AddPort(arg.substr(portPrefix.size()), options, error)) return false;
        } else {
            error = "unknown option " + PrintableText(arg) + " (--help lists the options)";
            return false;
        }
    }
    return true;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), IsHelp);
}

bool AsksForVersion(const std::vector<std::string>& args) {
    // Exact match only: "--version=1" does not count here, and ParseUtilityOptions rejects it as
    // unknown.
    return std::find(args.begin(), args.end(), "--version") != args.end();
}

std::string UtilityHelpText() {
    return "Usage: txutil [options]\n"
           "TX4100/TX4300 communication utility.\n"
           "\n"
           "Options:\n"
           "  --demo            Start on a simulated bus of three controllers (addresses 1 to 3), shown as\n"
           "                    COM1, in a scratch folder that is removed at the end; the operator's own\n"
           "                    settings file is never touched. The monitor's slots point at addresses\n"
           "                    1 to 4 (nobody answers at 4).\n"
           "  --no-wire-time    With --demo: answer as fast as the simulator can, not at the pace of a\n"
           "                    real line of the chosen baud rate.\n"
           "  --port COMn=PATH  Show the serial device PATH as COMn (n from 0 to 12, PATH absolute). May be\n"
           "                    given more than once; devices the system lists take the free numbers after.\n"
           "                    PATH may be tcp://HOST:PORT: a serial device server in raw TCP mode.\n"
           "  -h, --help        Show this text.\n"
           "  --version         Show the version.\n";
}

}  // namespace tx
