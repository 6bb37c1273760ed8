#pragma once
// The line options of every txcli verb that opens a serial port:
//   --port PATH [--baud N] [--parity none|even|odd] [--data 7|8] [--stop 1|2] [--ascii|--rtu] [--address A]
//   [--echo auto|on|off]
// Defaults: 9600 bit/s, even parity, 7 data bits, 1 stop bit, ASCII (the controllers' factory settings).
#include <optional>
#include <string>
#include <vector>

#include "core/comm_settings.h"
#include "core/echo_mode.h"

namespace tx::cli {

struct PortOptions {
    std::string Path;            // the serial device, e.g. /dev/ttyUSB0, or tcp://HOST:PORT
    CommSettings Settings;       // line settings and framing; PortNumber is not used (the path is)
    std::optional<int> Address;  // 1 to 247, when --address was given
    EchoMode Echo = kDefaultEchoMode;  // what the adapter does with the bytes it sends

    int RequireAddress() const;  // the address, or a UsageError when --address is missing
};

// Takes the line options out of args, leaving the verb's own arguments in their order, and checks them.
// Every problem is a UsageError with a one-line text; --port is required.
PortOptions TakePortOptions(std::vector<std::string>& args);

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
    "                         always expected (on), or none (off)\n";

}  // namespace tx::cli
