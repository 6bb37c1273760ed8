#pragma once
// Finds the request frames in the bytes that arrive on the line, whatever else arrives with them.
// ASCII: ':' + upper-case hexadecimal pairs + CR LF, the last pair the LRC; a ':' starts afresh, and
// anything malformed is dropped until the next ':'. RTU: the 8-byte requests, found by their CRC in a
// sliding window; a silence longer than the frame gap starts afresh.
#include <array>
#include <cstdint>
#include <vector>

namespace tx::sim {

inline constexpr int kMaxFrameBytes = 64;  // longer ASCII frames are dropped
inline constexpr int kRtuFrameGapMs = 20;

struct ScannedFrame {
    bool IsRtu = false;
    std::array<std::uint8_t, kMaxFrameBytes> Bytes{};  // address, function, data; the check removed
    int Count = 0;
};

class AsciiScanner {
public:
    void Push(std::uint8_t byte, std::vector<ScannedFrame>& out);

private:
    void Complete(std::vector<ScannedFrame>& out) const;

    enum class State { Idle, Text, AwaitLf };
    State state_ = State::Idle;
    std::array<std::uint8_t, 1 + 2 * kMaxFrameBytes> text_{};  // ':' and the hexadecimal characters
    int length_ = 0;
};

class RtuScanner {
public:
    void Push(const std::uint8_t* bytes, int count, std::int64_t nowMs, std::vector<ScannedFrame>& out);

private:
    static constexpr int kWindow = 8;
    std::array<std::uint8_t, kWindow> window_{};
    int count_ = 0;
    std::int64_t lastMs_ = 0;
};

}  // namespace tx::sim
