#pragma once
// Values that must not be built into the program, read from the optional txutil.ini.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/echo_mode.h"

namespace tx {

inline constexpr std::uint16_t kDefaultUnlockCode = 0x5AA5;
inline constexpr const char* kDefaultServiceAccessCode = "QZW";
inline constexpr const char* kAppConfigFileName = "txutil.ini";
// All that is read of the file: its few settings with comments take well under this, and a file grown
// beyond it by mistake must not hold up the start.
inline constexpr std::size_t kAppConfigReadLimit = 16384;

struct AppConfig {
    std::uint16_t UnlockCode = kDefaultUnlockCode;
    std::string ServiceAccessCode = kDefaultServiceAccessCode;
    EchoMode Echo = kDefaultEchoMode;  // [adapter] echo
};

// Reads the [security] section of an INI file (keys before any section count too): unlock_code, decimal or
// 0x-hexadecimal from 0 to 65535, and service_access_code, any non-empty text; and the [adapter] section:
// echo, auto, on or off. Lines starting with ; or # are
// comments. A missing file gives the defaults; one that is no regular file (a named pipe, a device) is never
// opened. Only the first kAppConfigReadLimit bytes are read (a line cut there is dropped), with one warning
// about the rest. Every value that cannot be used keeps its default and adds one line to warnings, when given, with
// any text quoted from the file made printable and cut short.
AppConfig LoadAppConfig(const std::string& path, std::vector<std::string>* warnings = nullptr);

}  // namespace tx

namespace tx {

// txutil.ini in the folder of the settings file at settingsPath.
std::string AppConfigPathBeside(const std::string& settingsPath);

// Writes echo = off|on|auto into the [adapter] section of the INI file at path, keeping every other line as
// it is (the section and the key are added when missing; the file is made when there is none). The file is
// replaced as a whole, so a failure leaves the old one. False when it cannot be read or written, and when
// it is longer than kAppConfigReadLimit (rewriting what was read would lose the rest).
bool SaveEchoMode(const std::string& path, EchoMode mode);

}  // namespace tx
