#pragma once
// The ComPort of the running program: a QSerialPort plus one-shot tick timers, all on the Qt event loop
// (events, nested event loops and the port's destruction from a handler: see link/qt/io_device_port.h).
//
// - A trigger armed for N ticks fires more than N x 55 ms and at most (N + 1) x 55 ms after it was armed.
// - A port that disappears (adapter unplugged, the other end of a pseudo-terminal closed) is closed at
//   once; triggers keep running, so the request in progress ends by its time-out as on a silent line.
// - On a pseudo-terminal the kernel carries neither 7 data bits nor parity: opening with 7E1 succeeds and
//   runs 8N1, and changing data bits or parity on the open device is refused. That refusal is harmless
//   there and is ignored; on a real port it is reported through ErrorText().
#include <QSerialPort>

#include <functional>
#include <string>

#include "link/qt/io_device_port.h"

namespace tx {

// Name of the group that owns a device file (the group that grants access to it), or "" when unknown.
std::string DeviceGroupName(const std::string& path);
// True for a pseudo-terminal slave, also when reached through a symbolic link.
bool IsPseudoTerminal(const std::string& path);
// True when path is there but can be no serial port: no character device (a folder, a file, a named pipe), or
// /dev/tty, the terminal of whoever runs the program. Decided without opening it.
bool IsNoSerialPort(const std::string& path);

class QtComPort : public IoDevicePort {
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

    void SendBlock(const std::uint8_t* bytes, int length) override;

protected:
    void DiscardBelow() override;

private:
    QtComPort(Resolver resolve, QSerialPort* serial, QObject* parent);
    void ApplyLineSettings();
    bool Harmless(bool applied);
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
    QSerialPort* serial_;  // the device of the base, which owns it
    bool dropQueued_ = false;
};

}  // namespace tx
