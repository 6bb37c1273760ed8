/*
 * Keeps a controller's key enable bits and security level and answers which registers may be read
 * or written at that level. Enter and Toggle change the level and the bits as key writes arrive,
 * and clearing every key bit returns the level to fully unlocked.
 */
#include "sim/security_state.h"

namespace tx::sim {
namespace {

constexpr int kUnlockAll = 8;
constexpr int kReadAll = 4;
constexpr int kPvSv = 2;
constexpr int kAllLock = 1;
constexpr std::array<int, 3> kLevelOfKey = {kUnlockAll, kReadAll, kPvSv};

constexpr std::uint16_t kPv = 0x4700;
constexpr std::uint16_t kSv = 0x4701;
constexpr std::uint16_t kLamps = 0x4728;
constexpr std::uint16_t kSecurity = 0x4751;
constexpr std::uint16_t kAutoTune = 0x4727;

}  // namespace

// Only the low three bits count, one per key. With none set, the given level is ignored and the
// controller starts unlocked: keyEnableBits 8 masks to 0, so the level becomes 8.
SecurityState::SecurityState(int keyEnableBits, int level, const std::array<std::uint16_t, 3>& keys)
    : keyBits_(keyEnableBits & 7), level_(keyBits_ == 0 ? kUnlockAll : level), keys_(keys) {}

bool SecurityState::CanRead(std::uint16_t reg) const {
    return level_ >= kReadAll || reg == kPv || reg == kSv || reg == kLamps || reg == kSecurity;
}

bool SecurityState::CanWrite(std::uint16_t reg, Role kind) const {
    // Writes of the key-entry, key-toggle and firmware-unlock kinds pass at every level, even
    // level 1, so a locked controller can still take a key.
    if (kind == Role::LevelEntry || kind == Role::KeyToggle || kind == Role::FirmwareUnlock) return true;
    if (level_ == kUnlockAll) return true;
    if (level_ == kReadAll) return reg == kSv || reg == kAutoTune;
    if (level_ == kPvSv) return reg == kSv;
    return false;
}

void SecurityState::Enter(int index, std::uint16_t key) {
    if (index < 0 || index > 2 || keyBits_ == 0) return;
    const auto i = static_cast<std::size_t>(index);
    // Index 1 with bit 1 set and the matching key gives level 4. A wrong key at index 1 or 2
    // leaves the level as it was, while at index 0 it locks all.
    if ((keyBits_ & (1 << index)) != 0 && key == keys_[i]) {
        level_ = kLevelOfKey[i];
    } else if (index == 0) {
        level_ = kAllLock;
    }
}

void SecurityState::Toggle(int index, std::uint16_t key) {
    if (index < 0 || index > 2 || key != keys_[static_cast<std::size_t>(index)]) return;
    keyBits_ ^= 1 << index;
    if (keyBits_ == 0) level_ = kUnlockAll;
}

}  // namespace tx::sim
