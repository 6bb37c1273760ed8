#pragma once
// The ComPort of a serial device server in raw TCP mode ("tcp://HOST:PORT"): the bytes of the bus travel
// over one TCP connection, with the same tick triggers and events as the serial port (QtComPort).
//
// - Line settings are the server's business: they are kept but never applied.
// - Open() connects and waits for the connection at most kTcpConnectTimeoutMs; a refused connection, an
//   unknown host or no answer fail with one line in ErrorText().
// - A connection that the server (or the network) drops is closed at once, as an unplugged adapter is:
//   the request in progress ends by its time-out and ErrorText() says what happened.
// - Events reach the handler from the event loop only; bytes that arrive while a handler runs a nested
//   event loop are announced at the latest in place of the next timer expiry, as on the serial port.
#include <QAbstractSocket>
#include <QObject>

#include <deque>
#include <string>

#include "link/com_port.h"
#include "link/qt/tick_triggers.h"

class QTcpSocket;

namespace tx {

inline constexpr int kTcpConnectTimeoutMs = 3000;

class TcpComPort : public QObject, public ComPort {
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
    std::string ErrorText() const override { return errorText_; }

    int AddTimerTrigger() override;
    void SetTimerTrigger(int handle, int ticks, bool activate) override;

    void SendBlock(const std::uint8_t* bytes, int length) override;
    int BytesWaiting() const override { return static_cast<int>(input_.size()); }
    std::uint8_t ReadChar() override;
    void DiscardInput() override;

    void SetTriggerHandler(TriggerHandler handler) override { handler_ = std::move(handler); }

private:
    bool TakeFromSocket();
    void OnReadyRead();
    void OnTimerExpired(int handle);
    void OnError(QAbstractSocket::SocketError error);

    std::string address_;
    // Owned; on the heap so that a handler may destroy this port from inside the socket's readyRead.
    QTcpSocket* socket_;
    std::deque<std::uint8_t> input_;
    bool delivering_ = false;
    bool connected_ = false;  // between a successful Open() and Close() or the loss of the connection
    int generation_ = 0;      // of the connection, so that a late drop never ends a newer one
    TickTriggers triggers_;
    std::string errorText_;
    TriggerHandler handler_;
};

// What a socket error means to the operator, in a few words ("connection refused", ...).
std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& detail);

}  // namespace tx
