#pragma once
// Requests to one controller on a real serial port, for the txcli verbs that talk to the bus: each is the
// monitor's transaction (its time-outs, the extra period for a short RTU answer, its answer check) through
// DevicePort, run to its end in an event loop of its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/port_options.h"
#include "link/echo_filter.h"
#include "monitor/monitor_answer.h"

namespace tx {
class DevicePort;
class SerialLink;
class SystemClock;
}  // namespace tx

namespace tx::cli {

class EventLoop;

struct TransactionOutcome {
    bool TimedOut = false;  // nothing usable arrived (the monitor's outcome 83)
    EchoFault Echo = EchoFault::None;  // the adapter's echo failed: no answer was taken
    MonitorAnswer Answer;   // the checked answer, when something arrived

    bool Good() const;
    std::string Text() const;  // what went wrong, as the monitor's error line says it; "" when good
};

enum class LinkPace {
    Monitor,  // the monitor's answer time-outs, and the line settles after a time-out for a late answer
    Probe,    // the bus search's: a short time-out and no settle, so that every address of a line is asked
              // in under a minute; a late answer then meets the next request and fails its check
};

class CliLink {
public:
    // Opens the port of the options, at the options' address (required). Creates the Qt application
    // object when the program has none yet. Throws VerbFailure with the port's reason when it cannot open.
    explicit CliLink(const PortOptions& options, LinkPace pace = LinkPace::Monitor);
    ~CliLink();
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    // The controller the following requests go to (1 to 247).
    void SetAddress(int address) { address_ = address; }

    // Sends one request (function 3, 6 or 103) and waits for its answer or time-out.
    TransactionOutcome Run(int function, int reg, int value);
    // As Run; a failed transaction throws VerbFailure with its text.
    MonitorAnswer Require(int function, int reg, int value);

private:
    std::unique_ptr<EventLoop> loop_;  // first made, last gone: it holds the application object
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<DevicePort> port_;
    std::unique_ptr<SerialLink> link_;
    CommSettings settings_;
    int address_ = 1;
    std::optional<std::int64_t> lastEndMs_;  // for the RTU gap before a following request
    std::optional<int> timeoutTicks_;        // the pace's, where it is not the monitor's
};

// "0x4700 = 300 (0x012C)": a register and its value, decimal and hexadecimal.
std::string RegisterLine(int reg, int value);

}  // namespace tx::cli
