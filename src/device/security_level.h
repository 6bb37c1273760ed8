#pragma once
// Model C's security state (register 0x4751) and the names of its levels, in one place for the window,
// txcli and the publisher.
#include <array>
#include <cstddef>

namespace tx {

inline constexpr int kSecurityLevelCount = 4;
// Items of the "Security Level" group, in its order.
inline constexpr std::array<const char*, kSecurityLevelCount> kSecurityLevelNames = {
    "Unlock All", "Read All, SV,AT", "PV,SV", "All Lock"};

struct SecurityWord {
    int LevelBits = 0;  // bit 0 All Lock, bit 1 PV,SV, bit 2 Read All SV,AT, bit 3 Unlock All
    int KeyBits = 0;    // bit 0..2: the key of level 1..3 is enabled
};

constexpr SecurityWord DecodeSecurityWord(int word) { return {(word >> 3) & 0x0F, word & 7}; }

// The item shown for the device's level bits. The most restrictive level set wins: bit 0 All Lock (3),
// else bit 1 PV,SV (2), else bit 2 Read All (1), else Unlock All (0) -- also for no bit at all.
constexpr int SecurityLevelItem(int levelBits) {
    if ((levelBits & 1) != 0) return 3;
    if ((levelBits & 2) != 0) return 2;
    if ((levelBits & 4) != 0) return 1;
    return 0;
}

constexpr const char* SecurityLevelName(int levelBits) {
    return kSecurityLevelNames[static_cast<std::size_t>(SecurityLevelItem(levelBits))];
}

}  // namespace tx
