#pragma once
// Values that must not be built into the program, read from the optional txutil.ini.
#include <cstdint>
#include <string>

namespace tx {

inline constexpr std::uint16_t kDefaultUnlockCode = 0x5AA5;
inline constexpr const char* kDefaultServiceAccessCode = "QZW";
inline constexpr const char* kAppConfigFileName = "txutil.ini";

struct AppConfig {
    std::uint16_t UnlockCode = kDefaultUnlockCode;
    std::string ServiceAccessCode = kDefaultServiceAccessCode;
};

}  // namespace tx
