#pragma once
// Program-wide state, owned by the application and passed by reference to the tools.
#include <array>
#include <cstdint>
#include <string>

#include "core/app_config.h"
#include "core/comm_settings.h"

namespace tx {

// Which tool holds the serial line.
enum PortOwnerValue : int { kPortFree = 0, kPortProtocol = 2, kPortMonitor = 3, kPortRecorder = 4 };

struct PortInfo {
    std::string DevicePath;  // e.g. /dev/ttyUSB0 (COMn on Windows)
    std::string Description;
    std::string Manufacturer;
    std::string SerialNumber;  // a USB adapter's own serial number, when the system knows it
};

struct AppState {
    int PortOwner = kPortFree;
    std::array<bool, kPortCount> PortPresent{};
    std::array<PortInfo, kPortCount> Ports{};  // device behind each COM number, for the openers and the dialog
    bool DeviceMode = false;
    std::string PortAnswerText;
    std::int32_t CommSettingsWord = 0;
    tx::CommSettings CommSettings;
    bool SettingsFileFound = false;
    // The operator confirmed CommSettingsWord but its file could not be written: it stays the word in use
    // rather than the default until a file is read or written.
    bool UnsavedSettingsChosen = false;
    AppConfig Config;
};

}  // namespace tx
