#pragma once
// Requests to one controller on a real serial port, for the txcli verbs that talk to the bus: the
// OneShotLink's requests (a quiet line first, a refused answer asked once more) through DevicePort, each
// run to its end in an event loop of its own.
#include <memory>
#include <string>

#include "cli/one_shot_link.h"
#include "cli/port_options.h"

namespace tx {
class DevicePort;
class SystemClock;
}  // namespace tx

namespace tx::cli {

class EventLoop;
class LoopPump;

class CliLink {
public:
    // Opens the port of the options, at the options' address (required). Creates the Qt application
    // object when the program has none yet. Throws VerbFailure with the port's reason when it cannot open.
    explicit CliLink(const PortOptions& options, LinkPace pace = LinkPace::Monitor);
    ~CliLink();
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    // The controller the following requests go to (1 to 247).
    void SetAddress(int address) { link_->SetAddress(address); }

    // Sends one request (function 3, 6 or 103) and waits for its answer or time-out.
    TransactionOutcome Run(int function, int reg, int value) { return link_->Run(function, reg, value); }
    // As Run; a failed transaction throws VerbFailure with its text.
    MonitorAnswer Require(int function, int reg, int value) { return link_->Require(function, reg, value); }

private:
    std::unique_ptr<EventLoop> loop_;  // first made, last gone: it holds the application object
    std::unique_ptr<LoopPump> pump_;
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<DevicePort> port_;
    std::unique_ptr<OneShotLink> link_;
};

// "0x4700 = 300 (0x012C)": a register and its value, decimal and hexadecimal.
std::string RegisterLine(int reg, int value);

}  // namespace tx::cli
