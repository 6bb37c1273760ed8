/*
 * Packs and unpacks the serial settings word: bit 0 is the stop bits, bit 1 the data bits, bits
 * 2-3 the parity code, bits 4-6 the baud index, bit 7 RTU framing, and bits 8 and up the port
 * number.
 */
#include "core/comm_settings.h"

namespace tx {

namespace {

constexpr std::array<int, 5> kBaudRates = {2400, 4800, 9600, 19200, 38400};

}  // namespace

void DecodeCommSettings(std::int32_t word, CommSettings& settings) {
    settings.PortNumber = word >> 8;  // arithmetic: a negative word gives a negative port number
    settings.DataBits = (word & 0x02) != 0 ? 8 : 7;
    // Example with kDefaultLineBits 0x24: the baud index is 2, so 9600; the parity code is 1,
    // even; bit 1 is clear, so 7 data bits; 1 stop bit; ASCII framing.
    const int baudIndex = (word >> 4) & 7;
    if (baudIndex < static_cast<int>(kBaudRates.size())) {
        settings.BaudRate = kBaudRates[static_cast<std::size_t>(baudIndex)];
    }
    settings.ParityCode = (word >> 2) & 3;
    settings.StopBits = (word & 1) + 1;
    settings.IsRtu = (word & 0x80) != 0;
}

std::int32_t ComposeCommSettingsWord(int port, int baudIndex, int parityIndex, int dataIndex, int stopIndex,
                                     int framingIndex) {
    // Summed wide and narrowed modulo 2^32, so no selection can overflow into undefined behaviour.
    const std::int64_t word = std::int64_t{port} * 256 + std::int64_t{baudIndex} * 16 +
                              std::int64_t{parityIndex} * 4 + std::int64_t{dataIndex} * 2 + stopIndex +
                              std::int64_t{framingIndex} * 128;
    return static_cast<std::int32_t>(word);
}

std::int32_t DefaultCommSettingsWord(const std::array<bool, kPortCount>& portPresent) {
    int port = 0;
    // With no port present the scan ends at 13, giving the word 13 * 256 + 0x24 = 3364.
    while (port < kPortCount && !portPresent[static_cast<std::size_t>(port)]) {
        ++port;
    }
    return port * 256 + kDefaultLineBits;
}

}  // namespace tx
