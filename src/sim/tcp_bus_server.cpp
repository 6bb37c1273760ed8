/*
 * Listens on the loopback and serves one client at a time on the serving thread. Serve accepts a
 * connection, and ServeClient feeds what it receives to the bus at the fixed baud rate. It writes
 * back each answer after that answer's delay, then returns so the next connection can be accepted.
 * Every blocking wait also polls the wake pipe, so Stop can end the thread from any of them before
 * closing the listening socket.
 */
#include "sim/tcp_bus_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tx::sim {

namespace {

constexpr int kWriteTimeoutMs = 1000;  // a client that reads nothing loses the answer after this

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

TcpBusServer::TcpBusServer(SimBus& bus, int baudRate) : bus_(bus), baudRate_(baudRate) {}

TcpBusServer::~TcpBusServer() { Stop(); }

bool TcpBusServer::Start(int port, std::string& error) {
    // A second Start while serving keeps the current socket and port.
    if (serving_.Running()) return true;
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        error = Reason("cannot make a TCP socket");
        return false;
    }
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind a port whose old connections are still in
    // TIME_WAIT.
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback only: nothing is offered to the network
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // getsockname reads back the port actually bound, which is the only way to learn it when port
    // is 0.
    socklen_t length = sizeof address;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_, 4) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = Reason("cannot listen on 127.0.0.1:" + std::to_string(port));
        CloseAll();
        return false;
    }
    port_ = ntohs(address.sin_port);
    // The listening socket exists before the thread starts, so Serve never polls -1.
    if (!serving_.Start([this] { Serve(); })) {
        error = Reason("cannot set up the TCP server");
        CloseAll();
        return false;
    }
    return true;
}

void TcpBusServer::Stop() {
    // The thread is stopped before the socket is closed, because Serve polls listen_.
    serving_.Stop();
    CloseAll();
}

void TcpBusServer::CloseAll() {
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
}

bool TcpBusServer::WriteAll(int client, const std::uint8_t* bytes, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. MSG_DONTWAIT makes a full
        // buffer wait in poll, where a stop request can interrupt it.
        const ssize_t n = send(client, bytes + done, count - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd out[2] = {{client, POLLOUT, 0}, {serving_.WakeFd(), POLLIN, 0}};
        // A timeout, a poll failure or a stop request abandons the answer and the client.
        if (poll(out, 2, kWriteTimeoutMs) <= 0 || out[1].revents != 0) return false;
    }
    return true;
}

void TcpBusServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {serving_.WakeFd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is simply retried on the next poll.
        if (client < 0) continue;
        const int yes = 1;
        // TCP_NODELAY sends small answer frames at once instead of holding them back to coalesce.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ServeClient(client);
        close(client);
        // A stop requested while a client was served ends the loop here rather than waiting for
        // another connection.
        if (serving_.WaitForStop(0)) return;
    }
}

void TcpBusServer::ServeClient(int client) {
    std::array<std::uint8_t, 512> buffer{};
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {serving_.WakeFd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        // recv returns 0 when the client closes in order.
        const ssize_t n = recv(client, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away: the next one may come
        for (const SimAnswer& answer : bus_.Feed(buffer.data(), static_cast<int>(n), baudRate_)) {
            // The answer delay is waited on the wake pipe, so Stop cuts it short and the remaining
            // answers are dropped.
            if (answer.DelayMs > 0 && serving_.WaitForStop(answer.DelayMs)) return;
            if (!WriteAll(client, answer.Bytes.data(), answer.Bytes.size())) return;
        }
    }
}

}  // namespace tx::sim
