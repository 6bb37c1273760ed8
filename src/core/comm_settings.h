#pragma once
// The packed serial line settings word and its unpacked form, shared by every tool.
#include <array>
#include <cstdint>

namespace tx {

inline constexpr int kPortCount = 13;  // COM0 to COM12
inline constexpr std::int32_t kDefaultLineBits = 0x24;  // 9600 bit/s, even parity, 7 data bits, 1 stop bit, ASCII

struct CommSettings {
    int PortNumber = 0;
    int BaudRate = 9600;
    int DataBits = 7;
    int ParityCode = 1;  // 0 none, 1 even, 2 odd, 3 leave the port's parity as it is
    int StopBits = 1;
    bool IsRtu = false;
};

// Unpacks the word into the fields; baud indices 5 to 7 leave BaudRate as it was.
void DecodeCommSettings(std::int32_t word, CommSettings& settings);

// Word from the protocol dialog's list positions.
std::int32_t ComposeCommSettingsWord(int port, int baudIndex, int parityIndex, int dataIndex, int stopIndex,
                                     int framingIndex);

// The default word for the first present port (COM13 when none is present).
std::int32_t DefaultCommSettingsWord(const std::array<bool, kPortCount>& portPresent);

}  // namespace tx
