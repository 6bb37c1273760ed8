#pragma once
// What the ports over a QIODevice (the serial port, the TCP connection of a device server) share: the
// received bytes gathered into an internal buffer and announced from the event loop, the tick triggers,
// and the ownership of the device.
//
// - Events reach the trigger handler from the event loop only, never from inside a call made on this port:
//   received bytes are gathered from readyRead (raised by the event loop's read notification only) and
//   announced at once by a DataAvailable event with the number of bytes waiting; a timer trigger raises
//   TimerExpired from its QTimer. The handler may send, close, reopen, or even destroy the port from a
//   DataAvailable event.
// - Bytes that arrive while a handler runs a nested event loop from a DataAvailable event (a modal
//   dialog) are not announced by Qt; they are announced at the latest when a timer trigger expires, in
//   place of that expiry, so a request in progress takes its answer late rather than losing it.
#include <QObject>

#include <deque>
#include <string>

#include "link/com_port.h"
#include "link/qt/tick_triggers.h"

class QIODevice;

namespace tx {

class IoDevicePort : public QObject, public ComPort {
    Q_OBJECT
public:
    // device: owned from now on.
    IoDevicePort(QIODevice* device, QObject* parent);
    // The derived port closes itself in its own destructor; this one deletes the device.
    ~IoDevicePort() override;

    std::string ErrorText() const override { return errorText_; }

    int AddTimerTrigger() override;
    void SetTimerTrigger(int handle, int ticks, bool activate) override;

    int BytesWaiting() const override { return static_cast<int>(input_.size()); }
    std::uint8_t ReadChar() override;
    void DiscardInput() override;

    void SetTriggerHandler(TriggerHandler handler) override { handler_ = std::move(handler); }

    // Milliseconds after arming at which a trigger of the given ticks fires.
    static int TriggerDelayMs(int ticks) { return TickTriggers::DelayMs(ticks); }

protected:
    // After the device's own buffer has been emptied by DiscardInput (the port is open): what else the
    // device holds, below Qt, may be dropped here.
    virtual void DiscardBelow() {}
    // Inside a DataAvailable event from readyRead, Qt has just read the device empty.
    bool DeviceDrained() const { return drained_; }
    // Stops every trigger and forgets the received bytes (part of Close).
    void ResetReceive();

    std::deque<std::uint8_t> input_;
    TickTriggers triggers_;
    std::string errorText_;
    TriggerHandler handler_;

private:
    bool TakeFromDevice();
    void OnReadyRead();
    void OnTimerExpired(int handle);

    // Owned; on the heap so that a handler may destroy this port from inside the device's readyRead,
    // which then still runs: the device is then deleted later, from the event loop.
    QIODevice* device_;
    bool delivering_ = false;  // a DataAvailable event is being handled, from inside readyRead
    bool drained_ = false;     // ... and Qt has just read everything the device held
};

}  // namespace tx
