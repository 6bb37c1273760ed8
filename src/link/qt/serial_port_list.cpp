/*
 * Gathers the serial devices the system reports. ListSerialPorts copies each QSerialPortInfo's
 * location, description, manufacturer and serial number into a PortInfo. RegistrySerialPortNames
 * reads the string values of the SERIALCOMM registry key on Windows only and returns an empty list
 * elsewhere.
 */
#include "link/qt/serial_port_list.h"

#include <QSerialPortInfo>
#include <QString>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tx {

std::vector<PortInfo> ListSerialPorts() {
    std::vector<PortInfo> ports;
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        PortInfo port;
        port.DevicePath = info.systemLocation().toStdString();
        port.Description = info.description().toStdString();
        port.Manufacturer = info.manufacturer().toStdString();
        port.SerialNumber = info.serialNumber().toStdString();
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<std::string> RegistrySerialPortNames() {
    std::vector<std::string> names;
#ifdef _WIN32
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    // Walks the values by index until ERROR_NO_MORE_ITEMS. Both size fields are set anew on each
    // pass because RegEnumValueW overwrites them with the sizes it found.
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameLength = 256;
        wchar_t data[64] = {};
        // data holds 64 wchar_t; offering one fewer keeps the last slot zero, so fromWCharArray
        // stops there.
        DWORD dataBytes = sizeof(data) - sizeof(wchar_t);  // room for a terminating zero the registry may omit
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value that is too large or is not a string is skipped without ending the walk.
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        names.push_back(QString::fromWCharArray(data).toStdString());
    }
    RegCloseKey(key);
#endif
    return names;
}

}  // namespace tx
