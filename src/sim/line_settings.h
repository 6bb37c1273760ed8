#pragma once
// A simulated controller's bus address and serial line settings, and the settings word that the
// controller keeps in its communication settings register (address in the high byte).
#include <cstdint>
#include <optional>

#include "device/bus_address.h"

namespace tx::sim {

enum class Parity { None, Even, Odd };

struct LineSettings {
    int Address = 1;
    int BaudRate = 9600;
    int DataBits = 7;
    Parity ParityMode = Parity::Even;
    int StopBits = 1;
    bool IsRtu = false;

    bool operator==(const LineSettings&) const = default;
};

inline constexpr int kMinAddress = tx::kLowestAddress;
inline constexpr int kMaxAddress = tx::kHighestAddress;

// True for the baud rates the controllers offer: 2400, 4800, 9600, 19200 and 38400.
bool IsControllerBaudRate(int baudRate);

// Settings byte: bit 7 one for 7 data bits, bits 6-4 baud (0 2400 ... 4 38400), bits 3-2 parity
// (0 none, 1 even, 2 odd), bit 1 RTU, bit 0 one for one stop bit.
std::uint8_t EncodeSettingsByte(const LineSettings& line);
std::uint16_t EncodeSettingsWord(const LineSettings& line);

// The settings a controller accepts from its settings register; nothing for an address outside
// 1 to 247, an unknown baud or parity code, or RTU with 7 data bits.
std::optional<LineSettings> DecodeSettingsWord(std::uint16_t word);

}  // namespace tx::sim
