#include "link/qt/io_device_port.h"

#include <QIODevice>
#include <QPointer>

namespace tx {

IoDevicePort::IoDevicePort(QIODevice* device, QObject* parent)
    : QObject(parent), triggers_(this, [this](int handle) { OnTimerExpired(handle); }), device_(device) {
    connect(device_, &QIODevice::readyRead, this, &IoDevicePort::OnReadyRead);
}

IoDevicePort::~IoDevicePort() {
    handler_ = nullptr;
    if (delivering_) {
        // Destroyed by a handler from inside readyRead: the device's read notification is still on the
        // stack and touches the device once the signal returns.
        device_->disconnect(this);
        device_->deleteLater();
    } else {
        delete device_;
    }
}

int IoDevicePort::AddTimerTrigger() { return triggers_.Add(); }

void IoDevicePort::SetTimerTrigger(int handle, int ticks, bool activate) { triggers_.Set(handle, ticks, activate); }

void IoDevicePort::ResetReceive() {
    triggers_.Clear();
    input_.clear();
    drained_ = false;
}

std::uint8_t IoDevicePort::ReadChar() {
    if (input_.empty()) return 0;
    const std::uint8_t byte = input_.front();
    input_.pop_front();
    return byte;
}

void IoDevicePort::DiscardInput() {
    input_.clear();
    if (!IsOpen()) return;
    // What Qt has already taken from the device. Asked first: readAll() on an empty device still allocates
    // and frees a read buffer, and this runs for every request.
    if (device_->bytesAvailable() > 0) device_->readAll();
    DiscardBelow();
}

bool IoDevicePort::TakeFromDevice() {
    // Read in chunks into a stack buffer: readAll() would allocate a fresh buffer for every answer.
    bool took = false;
    char chunk[256];
    for (;;) {
        const qint64 got = device_->read(chunk, static_cast<qint64>(sizeof chunk));
        if (got <= 0) return took;
        input_.insert(input_.end(), chunk, chunk + got);
        took = true;
    }
}

void IoDevicePort::OnReadyRead() {
    TakeFromDevice();
    if (input_.empty() || !handler_) return;
    // Announced at once rather than by a queued call, which would cost every answer an event-loop wake-up
    // and another turn of the loop. readyRead comes only from the loop's read notification, so this is
    // not inside a call made on this port.
    const QPointer<IoDevicePort> alive(this);
    delivering_ = true;
    drained_ = true;
    handler_(TriggerKind::DataAvailable, 0, BytesWaiting());
    if (!alive) return;
    delivering_ = false;
    drained_ = false;
}

void IoDevicePort::OnTimerExpired(int handle) {
    drained_ = false;  // a turn of the event loop (a nested one, inside a handler) has passed
    if (!handler_) return;
    // Qt does not raise readyRead again while a handler runs a nested event loop from inside it, so bytes
    // may wait in the device unannounced: they come first, and the handler re-arms if it still waits.
    if (IsOpen() && TakeFromDevice()) {
        handler_(TriggerKind::DataAvailable, 0, BytesWaiting());
        return;
    }
    handler_(TriggerKind::TimerExpired, handle, 0);
}

}  // namespace tx
