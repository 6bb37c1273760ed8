#pragma once
// The ComPort of the running program: a QSerialPort plus one-shot tick timers, all on the Qt event loop.
//
// - Events reach the trigger handler from the event loop only, never from inside a call made on this port:
//   received bytes are gathered from readyRead (raised by the event loop's read notification only) into an
//   internal buffer and announced at once by a DataAvailable event with the number of bytes waiting; a
//   timer trigger raises TimerExpired from its QTimer. The handler may send, close, reopen, or even
//   destroy the port from a DataAvailable event.
// - Bytes that arrive while a handler runs a nested event loop from a DataAvailable event (a modal
//   dialog) are not announced by Qt; they are announced at the latest when a timer trigger expires, in
//   place of that expiry, so a request in progress takes its answer late rather than losing it.
// - A trigger armed for N ticks fires more than N x 55 ms and at most (N + 1) x 55 ms after it was armed.
// - A port that disappears (adapter unplugged, the other end of a pseudo-terminal closed) is closed at
//   once; triggers keep running, so the request in progress ends by its time-out as on a silent line.
// - On a pseudo-terminal the kernel carries neither 7 data bits nor parity: opening with 7E1 succeeds and
//   runs 8N1, and changing data bits or parity on the open device is refused. That refusal is harmless
//   there and is ignored; on a real port it is reported through ErrorText().
#include <QObject>
#include <QSerialPort>

#include <deque>
#include <functional>
#include <string>

#include "link/com_port.h"
#include "link/qt/tick_triggers.h"

namespace tx {

// Name of the group that owns a device file (the group that grants access to it), or "" when unknown.
std::string DeviceGroupName(const std::string& path);
// True for a pseudo-terminal slave, also when reached through a symbolic link.
bool IsPseudoTerminal(const std::string& path);
// True when path is there but can be no serial port: no character device (a folder, a file, a named pipe), or
// /dev/tty, the terminal of whoever runs the program. Decided without opening it.
bool IsNoSerialPort(const std::string& path);

class QtComPort : public QObject, public ComPort {
    Q_OBJECT
public:
    // resolve maps a COM number to a device path ("" when there is none).
    using Resolver = std::function<std::string(int portNumber)>;

    explicit QtComPort(Resolver resolve, QObject* parent = nullptr);
    ~QtComPort() override;

    // A device path chosen directly (txcli --port PATH); it is used instead of the COM number's device
    // until it is set back to "".
    void SetDevicePath(std::string path) { devicePath_ = std::move(path); }
    // The device that Open() uses (or used) for the current settings.
    std::string DevicePath() const;

    void SetPortNumber(int number) override { portNumber_ = number; }
    void SetLineSettings(const LineSettings& settings) override;
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return serial_->isOpen(); }
    std::string ErrorText() const override { return errorText_; }

    int AddTimerTrigger() override;
    void SetTimerTrigger(int handle, int ticks, bool activate) override;

    void SendBlock(const std::uint8_t* bytes, int length) override;
    int BytesWaiting() const override { return static_cast<int>(input_.size()); }
    std::uint8_t ReadChar() override;
    void DiscardInput() override;

    void SetTriggerHandler(TriggerHandler handler) override { handler_ = std::move(handler); }

    // Milliseconds after arming at which a trigger of the given ticks fires.
    static int TriggerDelayMs(int ticks) { return TickTriggers::DelayMs(ticks); }

private:
    void ApplyLineSettings();
    bool Harmless(bool applied);
    void OnReadyRead();
    void OnTimerExpired(int handle);
    bool TakeFromSerial();
    void OnError(QSerialPort::SerialPortError error);
    // The errno with which the open device refuses its terminal attributes (it has been hung up); 0 while
    // it is there.
    int HangUpError() const;
    void DropPort();
    std::string OpenFailureText(const std::string& path) const;

    Resolver resolve_;
    std::string devicePath_;
    std::string openPath_;
    int portNumber_ = 0;
    LineSettings settings_;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
    bool isPty_ = false;
    // Owned; on the heap so that a handler may destroy this port from inside QSerialPort's readyRead,
    // which then still runs: the QSerialPort is then deleted later, from the event loop.
    QSerialPort* serial_;
    std::deque<std::uint8_t> input_;
    bool delivering_ = false;     // a DataAvailable event is being handled, from inside readyRead
    bool driverDrained_ = false;  // ... and Qt has just read everything the driver held
    bool dropQueued_ = false;
    TickTriggers triggers_;
    std::string errorText_;
    TriggerHandler handler_;
};

}  // namespace tx
