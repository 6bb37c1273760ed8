/*
 * Forwards every port call to the serial or the TCP port, whichever Open last chose from the
 * serial port's device path.
 */
#include "link/qt/device_port.h"

#include "core/tcp_address.h"

namespace tx {

DevicePort::DevicePort(QtComPort::Resolver resolve) : serial_(std::move(resolve)), active_(&serial_) {}

void DevicePort::SetLineSettings(const LineSettings& settings) {
    serial_.SetLineSettings(settings);  // a device server keeps its own line settings
}

bool DevicePort::Open() {
    // An open port is not switched, so a changed device path takes effect only at the next Open
    // after Close.
    if (active_->IsOpen()) return true;
    const std::string device = serial_.DevicePath();
    if (IsTcpAddress(device)) {
        tcp_.SetAddress(device);
        active_ = &tcp_;
    } else {
        active_ = &serial_;
    }
    return active_->Open();
}

void DevicePort::SetTriggerHandler(TriggerHandler handler) {
    serial_.SetTriggerHandler(handler);
    tcp_.SetTriggerHandler(std::move(handler));
}

}  // namespace tx
