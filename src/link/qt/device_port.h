#pragma once
// The port behind a COM number or a --port option: a serial device (QtComPort), or a serial device server
// in raw TCP mode when the device is given as tcp://HOST:PORT (TcpComPort). Which of the two is decided at
// each Open() from the device of the current settings, so the operator may switch between them; the
// transaction rules above see one ComPort either way.
#include <memory>
#include <string>

#include "link/com_port.h"
#include "link/qt/qt_com_port.h"
#include "link/qt/tcp_com_port.h"

namespace tx {

class DevicePort : public ComPort {
public:
    explicit DevicePort(QtComPort::Resolver resolve);

    // A device or address chosen directly (txcli --port); see QtComPort::SetDevicePath.
    void SetDevicePath(std::string path) { serial_.SetDevicePath(std::move(path)); }
    std::string DevicePath() const { return serial_.DevicePath(); }
    bool IsTcp() const { return active_ == &tcp_; }

    void SetPortNumber(int number) override { serial_.SetPortNumber(number); }
    void SetLineSettings(const LineSettings& settings) override;
    bool Open() override;
    void Close() override { active_->Close(); }
    bool IsOpen() const override { return active_->IsOpen(); }
    std::string ErrorText() const override { return active_->ErrorText(); }

    int AddTimerTrigger() override { return active_->AddTimerTrigger(); }
    void SetTimerTrigger(int handle, int ticks, bool activate) override {
        active_->SetTimerTrigger(handle, ticks, activate);
    }

    void SendBlock(const std::uint8_t* bytes, int length) override { active_->SendBlock(bytes, length); }
    int BytesWaiting() const override { return active_->BytesWaiting(); }
    std::uint8_t ReadChar() override { return active_->ReadChar(); }
    void DiscardInput() override { active_->DiscardInput(); }

    void SetTriggerHandler(TriggerHandler handler) override;

private:
    QtComPort serial_;
    TcpComPort tcp_;
    ComPort* active_;
};

}  // namespace tx
