#pragma once
// The bus of `txutil --demo`: three simulated controllers at the default line settings (9600 bit/s, even
// parity, 7 data bits, 1 stop bit, ASCII), address 1 model B, address 2 model C, address 3 model A, each
// answering after a few milliseconds, served on a pseudo-terminal from the simulator's own thread.
#include <cstdint>
#include <memory>
#include <string>

#include "sim/pty_server.h"

namespace tx {

inline constexpr int kDemoComNumber = 1;

// The running bus, or nullptr with a one-line reason.
std::unique_ptr<sim::PtyServer> StartDemoBus(std::uint16_t unlockCode, std::string& error);

}  // namespace tx
