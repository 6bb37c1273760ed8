/*
 * Converts between LineSettings and the one-byte settings code, with the address as the high byte
 * of the word; a baud rate's index in the table is its code.
 */
#include "sim/line_settings.h"

#include <array>

namespace tx::sim {
namespace {

constexpr std::array<int, 5> kBaudByCode = {2400, 4800, 9600, 19200, 38400};

int BaudCode(int baudRate) {
    for (std::size_t i = 0; i < kBaudByCode.size(); ++i) {
        if (kBaudByCode[i] == baudRate) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool IsControllerBaudRate(int baudRate) { return BaudCode(baudRate) >= 0; }

std::uint8_t EncodeSettingsByte(const LineSettings& line) {
    int parityCode = 0;
    if (line.ParityMode == Parity::Even) parityCode = 1;
    if (line.ParityMode == Parity::Odd) parityCode = 2;
    const int baudCode = BaudCode(line.BaudRate);
    // A baud rate not in the table is encoded as code 2, 9600. Example: 9600, even, 7 data, ASCII,
    // 1 stop gives 0x20|0x04|0x80|0x01 = 0xA5.
    int byte = (baudCode < 0 ? 2 : baudCode) << 4;
    byte |= parityCode << 2;
    if (line.DataBits == 7) byte |= 0x80;
    if (line.IsRtu) byte |= 0x02;
    if (line.StopBits == 1) byte |= 0x01;
    return static_cast<std::uint8_t>(byte);
}

std::uint16_t EncodeSettingsWord(const LineSettings& line) {
    return static_cast<std::uint16_t>(((line.Address & 0xFF) << 8) | EncodeSettingsByte(line));
}

std::optional<LineSettings> DecodeSettingsWord(std::uint16_t word) {
    LineSettings line;
    line.Address = word >> 8;
    const int byte = word & 0xFF;
    // Three bits can hold codes 5 to 7, which the table lacks; they are refused below, as is
    // parity code 3.
    const int baudCode = (byte >> 4) & 0x07;
    const int parityCode = (byte >> 2) & 0x03;
    if (line.Address < kMinAddress || line.Address > kMaxAddress) return std::nullopt;
    if (baudCode >= static_cast<int>(kBaudByCode.size()) || parityCode == 3) return std::nullopt;
    line.BaudRate = kBaudByCode[static_cast<std::size_t>(baudCode)];
    line.ParityMode = parityCode == 0 ? Parity::None : (parityCode == 1 ? Parity::Even : Parity::Odd);
    line.DataBits = (byte & 0x80) != 0 ? 7 : 8;
    line.IsRtu = (byte & 0x02) != 0;
    line.StopBits = (byte & 0x01) != 0 ? 1 : 2;
    // Every one of the eight bits has a meaning, so 0xA5 decodes back to exactly the example
    // settings.
    if (line.IsRtu && line.DataBits == 7) return std::nullopt;
    return line;
}

}  // namespace tx::sim
