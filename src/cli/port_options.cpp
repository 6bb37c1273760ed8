/*
 * Parses the command line's serial-port options: TakePortOptions pulls the port flags and their
 * values out of the argument list, checks each, fills a PortOptions and leaves the other arguments
 * for the verb. ApplyLineRules makes the data and stop bits agree with the mode and parity,
 * adjusting values that were defaulted and refusing given ones. The address helpers parse one or
 * several --address values within the bus's range.
 */
#include "cli/port_options.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "cli/cli_args.h"
#include "core/tcp_address.h"

namespace tx::cli {
namespace {

// Flags that take the next argument as their value; Options below is built with the same names.
constexpr std::array<std::string_view, 7> kValued = {"--port", "--baud",    "--parity", "--data",
                                                     "--stop", "--address", "--echo"};
constexpr std::array<int, 5> kBaudRates = {2400, 4800, 9600, 19200, 38400};

bool IsValued(std::string_view arg) { return std::find(kValued.begin(), kValued.end(), arg) != kValued.end(); }

int ParseParity(const std::string& text) {
    if (text == "none") return 0;
    if (text == "even") return 1;
    if (text == "odd") return 2;
    throw UsageError("--parity: " + Quoted(text) + " is not none, even or odd");
}

// ParseNumber admits everything from first to second; the second check keeps only the two ends.
int ParseChoice(const std::string& text, int first, int second, std::string_view what) {
    const auto value = static_cast<int>(ParseNumber(text, first, second, what));
    if (value != first && value != second) {
        throw UsageError(std::string(what) + ": " + Quoted(text) + " is not " + std::to_string(first) + " or " +
                         std::to_string(second));
    }
    return value;
}

// Any code other than 0 and 1 is named odd.
std::string ParityName(int code) { return code == 0 ? "none" : code == 1 ? "even" : "odd"; }

}  // namespace

std::vector<std::string> ApplyLineRules(CommSettings& settings, bool dataGiven, bool stopGiven,
                                        const std::string& prefix) {
    std::vector<std::string> adjusted;
    const std::string data = prefix + "data";
    const std::string stop = prefix + "stop";
    // RTU needs 8 data bits: a given 7 is an error, while a defaulted one is raised and reported.
    if (settings.IsRtu && settings.DataBits != 8) {
        if (dataGiven) throw UsageError(data + " 7 with RTU: RTU runs at 8 data bits");
        settings.DataBits = 8;
        adjusted.push_back(data + " 8: RTU runs at 8 data bits");
    }
    const bool parity = settings.ParityCode != 0;
    // 8 data bits with parity need 1 stop bit and 7 without parity need 2; 0 means either will do.
    // Example: 7 data bits, no parity and a defaulted stop 1 become stop 2, reported as "--stop 2:
    // 7 data bits without parity take 2 stop bits".
    const int wantedStop = settings.DataBits == 8 && parity ? 1 : settings.DataBits == 7 && !parity ? 2 : 0;
    if (wantedStop != 0 && settings.StopBits != wantedStop) {
        const std::string rule = std::to_string(settings.DataBits) + " data bits " +
                                 (parity ? "with parity take 1 stop bit" : "without parity take 2 stop bits");
        // A conflict among given values is an error naming all three; only defaulted stop bits are
        // changed.
        if (stopGiven) {
            throw UsageError(data + " " + std::to_string(settings.DataBits) + ", " + prefix + "parity " +
                             ParityName(settings.ParityCode) + " and " + stop + " " +
                             std::to_string(settings.StopBits) + ": " + rule);
        }
        settings.StopBits = wantedStop;
        adjusted.push_back(stop + " " + std::to_string(wantedStop) + ": " + rule);
    }
    return adjusted;
}

int PortOptions::RequireAddress() const {
    if (!Address) throw UsageError("--address is missing");
    return *Address;
}

PortOptions TakePortOptions(std::vector<std::string>& args, LineRules rules) {
    std::vector<std::string> taken;  // the port options with their values, in Options' form
    std::vector<std::string> rest;
    // One pass splits the port flags from the rest, keeping order; a valued flag takes the next
    // argument even when it starts with --.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--ascii" || arg == "--rtu") {
            taken.push_back(arg);
        } else if (IsValued(arg)) {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            taken.push_back(arg);
            taken.push_back(args[++i]);
        } else {
            rest.push_back(arg);
        }
    }
    // Options is built from the taken flags alone; the rest stays for the verb.
    const Options options(taken, {"--ascii", "--rtu"},
                          {"--port", "--baud", "--parity", "--data", "--stop", "--address", "--echo"});

    PortOptions port;
    port.Path = options.Require("--port");
    if (port.Path.empty()) throw UsageError("--port: the device path is empty");
    // A TCP address is checked for its form here; other paths are taken as given.
    if (IsTcpAddress(port.Path)) {
        TcpAddress address;
        std::string error;
        if (!ParseTcpAddress(port.Path, address, error)) {
            throw UsageError("--port: " + Quoted(port.Path) + ": " + error);
        }
    }
    if (options.Has("--ascii") && options.Has("--rtu")) throw UsageError("give one of --ascii and --rtu");
    port.Settings.IsRtu = options.Has("--rtu");
    // A rate outside the list is refused even within ParseNumber's bounds; absent flags keep the
    // defaults of CommSettings.
    if (const std::string* baud = options.Value("--baud")) {
        const auto rate = static_cast<int>(ParseNumber(*baud, 0, 1000000, "--baud"));
        if (std::find(kBaudRates.begin(), kBaudRates.end(), rate) == kBaudRates.end()) {
            throw UsageError("--baud: " + Quoted(*baud) + " is not 2400, 4800, 9600, 19200 or 38400");
        }
        port.Settings.BaudRate = rate;
    }
    if (const std::string* parity = options.Value("--parity")) port.Settings.ParityCode = ParseParity(*parity);
    if (const std::string* data = options.Value("--data")) port.Settings.DataBits = ParseChoice(*data, 7, 8, "--data");
    if (const std::string* stop = options.Value("--stop")) port.Settings.StopBits = ParseChoice(*stop, 1, 2, "--stop");
    if (const std::string* address = options.Value("--address")) {
        port.Address = ParseAddress(*address, "--address");
    }
    if (const std::string* echo = options.Value("--echo")) {
        const std::optional<EchoMode> mode = ParseEchoMode(*echo);
        if (!mode) throw UsageError("--echo: " + Quoted(*echo) + " is not auto, on or off");
        port.Echo = *mode;
    }
    // Runs after every flag is read, since a value counts as given by whether its flag was on the
    // command line; each adjustment is printed to standard error.
    if (rules == LineRules::Apply) {
        port.Adjusted = ApplyLineRules(port.Settings, options.Value("--data") != nullptr,
                                       options.Value("--stop") != nullptr, "--");
        for (const std::string& line : port.Adjusted) std::cerr << "txcli: " << line << '\n';
    }
    // The caller's arguments are replaced by those not taken, so later parsing never sees a port
    // flag.
    args = std::move(rest);
    return port;
}

int ParseAddress(const std::string& text, const std::string& what, bool broadcastAllowed) {
    // The broadcast address is the lower bound only when allowed; otherwise it is the lowest unit
    // address.
    return static_cast<int>(ParseNumber(text, broadcastAllowed ? kBroadcastAddress : kLowestAddress, kHighestAddress, what));
}

// Here --address may be repeated: each occurrence adds one address in order, duplicates are
// refused when repeats is Refused, and the count is checked against atMost once all are read.
std::vector<int> TakeAddressList(std::vector<std::string>& args, int atMost, AddressRepeats repeats) {
    std::vector<int> addresses;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--address") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("--address needs a value");
        const int address = ParseAddress(args[++i], "--address");
        if (repeats == AddressRepeats::Refused &&
            std::find(addresses.begin(), addresses.end(), address) != addresses.end()) {
            throw UsageError("--address " + std::to_string(address) + " is given twice");
        }
        addresses.push_back(address);
    }
    if (addresses.empty()) throw UsageError("--address is missing");
    if (addresses.size() > static_cast<std::size_t>(atMost)) {
        throw UsageError("at most " + std::to_string(atMost) + " addresses");
    }
    args = std::move(rest);
    return addresses;
}

}  // namespace tx::cli
