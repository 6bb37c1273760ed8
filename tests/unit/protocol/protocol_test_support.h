#pragma once
// The protocol dialog's port as the main window wires it (a scripted port under a ProtocolDialog link whose
// answers reach the line's answer operation as PortAnswerText), and a simulated device that answers.
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "protocol/protocol_line.h"
#include "protocol/protocol_link.h"

namespace tx::test {

struct ProtocolPort {
    ProtocolPort() {
        link.SetAnswerHandler([this](const LinkResult& result) { DeliverProtocolAnswer(state, line, result); });
    }
    // The sent frame with its bytes; ASCII frames as text.
    static std::string Text(const Bytes& frame) { return std::string(frame.begin(), frame.end()); }

    AppState state;
    ScriptedComPort port;
    ManualClock clock;
    SerialLink link{port, clock, ProtocolLinkPolicy(), &state.PortOwner};
    ProtocolLine line{link};
};

inline Bytes Frame(bool rtu, int address, int function, int reg, int value) {
    std::uint8_t out[kRequestBufferSize];
    const int n = BuildRequest(rtu, address, function, reg, value, out);
    return Bytes(out, out + n);
}

}  // namespace tx::test
