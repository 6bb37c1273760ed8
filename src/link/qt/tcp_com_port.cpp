#include "link/qt/tcp_com_port.h"

#include <QPointer>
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

TcpComPort::TcpComPort(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket), triggers_(this, [this](int handle) { OnTimerExpired(handle); }) {
    connect(socket_, &QTcpSocket::readyRead, this, &TcpComPort::OnReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TcpComPort::OnError);
}

TcpComPort::~TcpComPort() {
    handler_ = nullptr;
    Close();
    if (delivering_) {
        socket_->disconnect(this);
        socket_->deleteLater();
    } else {
        delete socket_;
    }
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
    triggers_.Clear();
    input_.clear();
    connected_ = false;
    socket_->abort();
}

int TcpComPort::AddTimerTrigger() { return triggers_.Add(); }

void TcpComPort::SetTimerTrigger(int handle, int ticks, bool activate) { triggers_.Set(handle, ticks, activate); }

void TcpComPort::SendBlock(const std::uint8_t* bytes, int length) {
    if (!IsOpen() || length <= 0) return;
    socket_->write(reinterpret_cast<const char*>(bytes), length);
    socket_->flush();  // hands the bytes to the system now rather than on a later turn of the event loop
}

std::uint8_t TcpComPort::ReadChar() {
    if (input_.empty()) return 0;
    const std::uint8_t byte = input_.front();
    input_.pop_front();
    return byte;
}

void TcpComPort::DiscardInput() {
    input_.clear();
    if (IsOpen()) socket_->readAll();
}

bool TcpComPort::TakeFromSocket() {
    const QByteArray data = socket_->readAll();
    input_.insert(input_.end(), data.begin(), data.end());
    return !data.isEmpty();
}

void TcpComPort::OnReadyRead() {
    TakeFromSocket();
    if (input_.empty() || !handler_) return;
    const QPointer<TcpComPort> alive(this);
    delivering_ = true;
    handler_(TriggerKind::DataAvailable, 0, BytesWaiting());
    if (!alive) return;
    delivering_ = false;
}

void TcpComPort::OnTimerExpired(int handle) {
    if (!handler_) return;
    if (IsOpen() && TakeFromSocket()) {
        handler_(TriggerKind::DataAvailable, 0, BytesWaiting());
        return;
    }
    handler_(TriggerKind::TimerExpired, handle, 0);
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
