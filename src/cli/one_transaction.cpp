/*
 * Builds the real-port stack for a one-shot verb (event loop, its pump, the system clock, a device
 * port and a OneShotLink on top) and opens it, taking it down link first. It also formats a
 * register with its value for printing.
 */
#include "cli/one_transaction.h"

#include <array>
#include <cstdio>

#include "cli/event_loop.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "link/qt/device_port.h"
#include "link/steady_clock.h"

namespace tx::cli {

CliLink::CliLink(const PortOptions& options, LinkPace pace) {
    const int address = options.RequireAddress();
    loop_ = std::make_unique<EventLoop>();
    pump_ = std::make_unique<LoopPump>(*loop_);
    clock_ = std::make_unique<SystemClock>();
    port_ = std::make_unique<DevicePort>(nullptr);
    port_->SetDevicePath(options.Path);
    link_ = std::make_unique<OneShotLink>(*port_, *clock_, *pump_, options.Settings, address,
                                          options.Echo, TraceSink(), TraceNote, pace);
    if (!link_->Open()) throw VerbFailure(link_->ErrorText());
}

CliLink::~CliLink() {
    link_.reset();  // closes the port before the port and the application go
    port_.reset();
}

std::string RegisterLine(int reg, int value) {
    std::array<char, 48> line{};
    // Masking with 0xFFFF prints a negative value as its 16-bit pattern: value -1 gives "65535
    // (0xFFFF)".
    std::snprintf(line.data(), line.size(), "0x%04X = %d (0x%04X)", reg & 0xFFFF, value & 0xFFFF, value & 0xFFFF);
    return line.data();
}

}  // namespace tx::cli
