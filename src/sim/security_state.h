#pragma once
// Model C's security: three level keys, each enabled or not, and the security level they open.
// Level 8 unlocks everything, 4 lets everything be read and SV and auto-tuning be written, 2 lets PV
// and SV be read and SV be written, 1 locks all. With no key enabled the controller is unlocked.
#include <array>
#include <cstdint>

#include "sim/register_layout.h"

namespace tx::sim {

class SecurityState {
public:
    SecurityState(int keyEnableBits, int level, const std::array<std::uint16_t, 3>& keys);

    // Register 0x4751: key enable bits 0-2, security level in bits 3-6.
    std::uint16_t Word() const { return static_cast<std::uint16_t>((level_ << 3) | keyBits_); }
    int Level() const { return level_; }
    int KeyBits() const { return keyBits_; }

    bool CanRead(std::uint16_t reg) const;
    bool CanWrite(std::uint16_t reg, Role kind) const;

    // A write to 0x106B + index: the key of level index + 1, when enabled, opens that level's security
    // level; any other value written to 0x106B locks all (while a key is enabled).
    void Enter(int index, std::uint16_t key);
    // A write to 0x106E + index: the key of that level switches it on or off; a wrong key changes nothing.
    void Toggle(int index, std::uint16_t key);

private:
    int keyBits_;
    int level_;
    std::array<std::uint16_t, 3> keys_;
};

}  // namespace tx::sim
