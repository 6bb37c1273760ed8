#pragma once
// The protocol dialog's port for txcli's scan and set-protocol: a Qt serial port on a device path under the
// dialog's transaction (answers gathered as PortAnswerText), and an event loop that runs until the work
// ends or the line has been busy for too long without a transaction ending.
#include <memory>
#include <string>

#include "cli/event_loop.h"
#include "core/app_state.h"
#include "link/qt/device_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "protocol/protocol_line.h"
#include "protocol/search_plan.h"

namespace tx::cli {

class ProtocolSession {
public:
    ProtocolSession(const std::string& path, EchoMode echo);
    ~ProtocolSession();
    ProtocolSession(const ProtocolSession&) = delete;
    ProtocolSession& operator=(const ProtocolSession&) = delete;

    // Runs the event loop until Quit(), or until no transaction has ended for a while (a line that keeps
    // sending restarts every time-out); returns false in that case.
    bool Run();
    void Quit() { loop_->Quit(); }
    // Opens the port at `settings` and returns once the line is quiet (AwaitQuietLine), before the first
    // request; returns at once when the port cannot be opened (the first request says why).
    void AwaitQuietLine(const CommSettings& settings);
    // Why the port went away during a transaction (an adapter unplugged); empty while it has not.
    const std::string& LostPort() const { return lostPort_; }

    AppState State;
    ProtocolLine& Line() { return *line_; }

private:
    std::unique_ptr<EventLoop> loop_;  // first made, last gone: it holds the application object
    SystemClock clock_;
    std::unique_ptr<DevicePort> port_;
    std::unique_ptr<SerialLink> link_;
    std::unique_ptr<ProtocolLine> line_;
    std::string lostPort_;
};

// txcli's line options as the search's digits.
ComboDigits DigitsOfSettings(const CommSettings& settings);

}  // namespace tx::cli
