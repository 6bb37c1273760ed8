#pragma once
// The line options of every txcli verb that opens a serial port:
//   --port PATH [--baud N] [--parity none|even|odd] [--data 7|8] [--stop 1|2] [--ascii|--rtu] [--address A]
//   [--echo auto|on|off]
// Defaults: 9600 bit/s, even parity, 7 data bits, 1 stop bit, ASCII (the controllers' factory settings).
// The line settings follow the protocol dialog's rules: RTU runs at 8 data bits, 8 data bits with parity take
// 1 stop bit, 7 data bits without parity take 2. A default that breaks a rule is adjusted (and said on
// standard error); options given that break one are refused.
#include <optional>
#include <string>
#include <vector>

#include "core/comm_settings.h"
#include "core/echo_mode.h"
#include "device/bus_address.h"

namespace tx::cli {

struct PortOptions {
    std::string Path;            // the serial device, e.g. /dev/ttyUSB0, or tcp://HOST:PORT
    CommSettings Settings;       // line settings and framing; PortNumber is not used (the path is)
    std::optional<int> Address;  // 1 to 247, when --address was given
    EchoMode Echo = kDefaultEchoMode;  // what the adapter does with the bytes it sends
    std::vector<std::string> Adjusted;  // one line for each setting the rules changed

    int RequireAddress() const;  // the address, or a UsageError when --address is missing
};

enum class LineRules {
    Apply,  // the settings are made to follow the rules, and each adjustment is printed on standard error
    Leave,  // the caller applies them on settings of its own (set-protocol's new settings)
};

// Takes the line options out of args, leaving the verb's own arguments in their order, and checks them.
// Every problem is a UsageError with a one-line text; --port is required.
PortOptions TakePortOptions(std::vector<std::string>& args, LineRules rules = LineRules::Apply);

// The rules on settings whose data bits and stop bits were given (or not) as options named with `prefix`
// ("--" or "--new-"): a setting not given is adjusted, and a line saying so is returned for each; given
// settings that break a rule are a UsageError.
std::vector<std::string> ApplyLineRules(CommSettings& settings, bool dataGiven, bool stopGiven,
                                        const std::string& prefix);

// A controller address given to an option: 1 to kHighestAddress, or also 0 (the broadcast) where allowed.
// Throws UsageError naming `what` otherwise.
int ParseAddress(const std::string& text, const std::string& what, bool broadcastAllowed = false);

enum class AddressRepeats { Allowed, Refused };

// Takes every "--address A" out of args, leaving the rest in their order: the addresses in the order given,
// 1 to `atMost` of them. Throws UsageError when there is none, more than `atMost`, one out of range, or
// (where refused) one given twice.
std::vector<int> TakeAddressList(std::vector<std::string>& args, int atMost, AddressRepeats repeats);

// Usage lines for a verb's help text.
inline constexpr char kPortOptionsHelp[] =
    "  --port PATH            serial device, or tcp://HOST:PORT of a serial device server (required)\n"
    "  --baud N               2400, 4800, 9600 (default), 19200 or 38400\n"
    "  --parity P             none, even (default) or odd\n"
    "  --data N               7 (default) or 8 data bits\n"
    "  --stop N               1 (default) or 2 stop bits\n"
    "  --ascii | --rtu        framing (default ASCII)\n"
    "  --address A            controller address, 1 to 247\n"
    "  --echo auto|on|off     the adapter's echo of each request: dropped when it comes (auto, default),\n"
    "                         always expected (on), or none (off)\n"
    "  RTU runs at 8 data bits, 8 data bits with parity take 1 stop bit, 7 without parity 2: a default is\n"
    "  adjusted (said on stderr), options given against these rules are refused.\n";

}  // namespace tx::cli
