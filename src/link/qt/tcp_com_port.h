#pragma once
// The ComPort of a serial device server in raw TCP mode ("tcp://HOST:PORT"): the bytes of the bus travel
// over one TCP connection, with the same tick triggers and events as the serial port (QtComPort).
//
// - Line settings are the server's business: they are kept but never applied.
// - Open() connects and waits for the connection at most kTcpConnectTimeoutMs; a refused connection, an
//   unknown host or no answer fail with one line in ErrorText().
// - A connection that the server (or the network) drops is closed at once, as an unplugged adapter is:
//   the request in progress ends by its time-out and ErrorText() says what happened.
// - Events, nested event loops and the port's destruction from a handler as on the serial port (see
//   link/qt/io_device_port.h).
#include <QAbstractSocket>

#include <string>

#include "link/qt/io_device_port.h"

class QTcpSocket;

namespace tx {

inline constexpr int kTcpConnectTimeoutMs = 3000;

class TcpComPort : public IoDevicePort {
    Q_OBJECT
public:
    explicit TcpComPort(QObject* parent = nullptr);
    ~TcpComPort() override;

    void SetAddress(std::string address) { address_ = std::move(address); }
    const std::string& Address() const { return address_; }

    void SetPortNumber(int) override {}
    void SetLineSettings(const LineSettings&) override {}
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;

    void SendBlock(const std::uint8_t* bytes, int length) override;

private:
    explicit TcpComPort(QTcpSocket* socket, QObject* parent);
    void OnError(QAbstractSocket::SocketError error);

    std::string address_;
    QTcpSocket* socket_;  // the device of the base, which owns it
    bool connected_ = false;  // between a successful Open() and Close() or the loss of the connection
    int generation_ = 0;      // of the connection, so that a late drop never ends a newer one
};

// What a socket error means to the operator, in a few words ("connection refused", ...).
std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& detail);

}  // namespace tx
