#include "link/qt/tcp_com_port.h"

#include <QTcpSocket>

#include "core/printable_text.h"
#include "core/tcp_address.h"

namespace tx {

std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& detail) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return "connection refused (is the device server on, and is this its TCP port?)";
        case QAbstractSocket::RemoteHostClosedError: return "the device server closed the connection";
        case QAbstractSocket::HostNotFoundError: return "no such host";
        case QAbstractSocket::SocketTimeoutError: return "the device server does not answer";
        case QAbstractSocket::NetworkError: return "the network is unreachable or the connection broke";
        default: return detail;
    }
}

TcpComPort::TcpComPort(QObject* parent) : TcpComPort(new QTcpSocket, parent) {}

TcpComPort::TcpComPort(QTcpSocket* socket, QObject* parent) : IoDevicePort(socket, parent), socket_(socket) {
    connect(socket_, &QTcpSocket::errorOccurred, this, &TcpComPort::OnError);
}

TcpComPort::~TcpComPort() {
    handler_ = nullptr;
    Close();
}

bool TcpComPort::IsOpen() const { return connected_ && socket_->state() == QAbstractSocket::ConnectedState; }

bool TcpComPort::Open() {
    if (IsOpen()) return true;
    errorText_.clear();
    const std::string head = "Cannot connect to " + PrintableText(address_, kMessageLineLimit) + ": ";
    TcpAddress address;
    std::string error;
    if (!ParseTcpAddress(address_, address, error)) {
        errorText_ = head + error;
        return false;
    }
    socket_->abort();
    socket_->connectToHost(QString::fromStdString(address.Host), static_cast<quint16>(address.Port));
    if (!socket_->waitForConnected(kTcpConnectTimeoutMs)) {
        errorText_ = head + SocketErrorText(socket_->error(), socket_->errorString().toStdString());
        socket_->abort();
        return false;
    }
    // Requests are a few bytes each and wait for their answer: send them at once, not after Nagle's delay.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    input_.clear();
    connected_ = true;
    ++generation_;
    return true;
}

void TcpComPort::Close() {
    ResetReceive();
    connected_ = false;
    socket_->abort();
}

void TcpComPort::SendBlock(const std::uint8_t* bytes, int length) {
    if (!IsOpen() || length <= 0) return;
    socket_->write(reinterpret_cast<const char*>(bytes), length);
    socket_->flush();  // hands the bytes to the system now rather than on a later turn of the event loop
}

void TcpComPort::OnError(QAbstractSocket::SocketError error) {
    // Errors while connecting are Open()'s to report; only a connection that was up can be lost.
    if (!connected_) return;
    connected_ = false;
    errorText_ = "Lost the connection to " + address_ + ": " +
                 SocketErrorText(error, socket_->errorString().toStdString());
    // Closed from the event loop, not from inside the socket's own signal. The triggers stay: an armed one
    // ends the request in progress as a time-out.
    QMetaObject::invokeMethod(
        this,
        [this, generation = generation_] {
            if (generation != generation_ || connected_) return;
            input_.clear();
            socket_->abort();
        },
        Qt::QueuedConnection);
}

}  // namespace tx
