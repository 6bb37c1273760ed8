#pragma once
// Serves the simulated bus to one TCP client at a time on 127.0.0.1, as a serial device server in raw TCP
// mode does: the bytes of the connection are the bytes of the line. The line behind such a server runs at
// the server's own baud rate, given here; each controller answers only at its own, as on the pty.
// Requests from the pty and from the connection meet on the one bus, so one master at a time, as on a real
// line.
#include <cstdint>
#include <string>
#include "sim/serving_thread.h"
#include "sim/sim_bus.h"

namespace tx::sim {

class TcpBusServer {
public:
    TcpBusServer(SimBus& bus, int baudRate);
    ~TcpBusServer();
    TcpBusServer(const TcpBusServer&) = delete;
    TcpBusServer& operator=(const TcpBusServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port the system picks) and starts serving; false with a reason.
    bool Start(int port, std::string& error);
    void Stop();  // safe to call more than once
    int Port() const { return port_; }

private:
    void Serve();
    void ServeClient(int client);
    bool WriteAll(int client, const std::uint8_t* bytes, std::size_t count) const;
    void CloseAll();

    SimBus& bus_;
    int baudRate_;
    int port_ = 0;
    int listen_ = -1;
    ServingThread serving_;
};

}  // namespace tx::sim
