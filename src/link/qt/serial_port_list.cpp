#include "link/qt/serial_port_list.h"

#include <QSerialPortInfo>

namespace tx {

std::vector<PortInfo> ListSerialPorts() {
    std::vector<PortInfo> ports;
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        PortInfo port;
        port.DevicePath = info.systemLocation().toStdString();
        port.Description = info.description().toStdString();
        port.Manufacturer = info.manufacturer().toStdString();
        ports.push_back(std::move(port));
    }
    return ports;
}

}  // namespace tx
