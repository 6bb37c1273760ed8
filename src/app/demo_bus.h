#pragma once
// The bus of `txutil --demo`: three simulated controllers at the default line settings (9600 bit/s, even
// parity, 7 data bits, 1 stop bit, ASCII), each on a process of its own, served on a pseudo-terminal from
// the simulator's own thread:
//   address 1, model B: heats quickly to 100.0, a steady reading;
//   address 2, model C: cools to 5.0 below the room's 25.0, slowly, a noisy reading;
//   address 3, model A: heats to 150.0 at a middling rate, with alarm 1 (absolute high, 50.0) that comes on
//                       on the way.
// The monitor's fourth slot points at address 4, where nobody answers, so the operator sees a time-out.
// By default the answers take the time the characters need on a real line of the chosen baud rate.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/pty_server.h"

namespace tx {

inline constexpr int kDemoComNumber = 1;
inline constexpr std::array<int, 4> kDemoSlotAddresses = {1, 2, 3, 4};

// The running bus, or nullptr with a one-line reason. clock: nullptr for the system's clock.
std::unique_ptr<sim::PtyServer> StartDemoBus(std::uint16_t unlockCode, std::string& error, bool wireTime = true,
                                             const Clock* clock = nullptr);

}  // namespace tx
