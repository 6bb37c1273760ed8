/*
 * Turns the raw line bytes into request frames for the two framings. AsciiScanner runs a small
 * state machine one byte at a time and decodes a finished text in Complete; RtuScanner keeps the
 * last eight bytes and emits them once their CRC holds. Both keep partial state between calls and
 * append frames to the caller's vector.
 */
#include "sim/frame_scanner.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace tx::sim {
namespace {

bool IsUpperHex(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexValue(std::uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

void AsciiScanner::Push(std::uint8_t byte, std::vector<ScannedFrame>& out) {
    // A ':' restarts the frame in any state, discarding a half-received one.
    if (byte == ':') {
        state_ = State::Text;
        text_[0] = byte;
        length_ = 1;
        return;
    }
    switch (state_) {
    case State::Idle: return;
    case State::Text:
        if (byte == '\r') {
            state_ = State::AwaitLf;
        } else if (IsUpperHex(byte) && length_ < static_cast<int>(text_.size())) {
            text_[static_cast<std::size_t>(length_++)] = byte;
        } else {
            state_ = State::Idle;
        }
        return;
    case State::AwaitLf:
        if (byte == '\n') Complete(out);
        state_ = State::Idle;
        return;
    }
}

void AsciiScanner::Complete(std::vector<ScannedFrame>& out) const {
    // length_ counts the ':'; e.g. 17 characters give 8 pairs, of which 7 become frame bytes and
    // the last is the LRC.
    const int pairs = (length_ - 1) / 2;
    if ((length_ - 1) % 2 != 0 || pairs < 3) return;  // address, function and LRC at least
    ScannedFrame frame;
    frame.Count = pairs - 1;
    for (int i = 0; i < frame.Count; ++i) {
        frame.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
            HexValue(text_[static_cast<std::size_t>(1 + 2 * i)]) * 16 + HexValue(text_[static_cast<std::size_t>(2 + 2 * i)]));
    }
    if (!AsciiLrcHolds(text_.data(), length_)) return;
    out.push_back(frame);
}

void RtuScanner::Push(const std::uint8_t* bytes, int count, std::int64_t nowMs, std::vector<ScannedFrame>& out) {
    if (count <= 0) return;
    // The gap is measured between Push calls, not between single bytes.
    if (nowMs - lastMs_ > kRtuFrameGapMs) count_ = 0;
    lastMs_ = nowMs;
    for (int i = 0; i < count; ++i) {
        // A full window slides on by one byte, so a request that follows stray bytes is still
        // found.
        if (count_ == kWindow) {
            std::copy(window_.begin() + 1, window_.end(), window_.begin());
            --count_;
        }
        window_[static_cast<std::size_t>(count_++)] = bytes[i];
        if (count_ < kWindow) continue;
        if (RtuCrcHolds(window_.data(), kWindow)) {
            ScannedFrame frame;
            frame.IsRtu = true;
            frame.Count = kWindow - 2;
            std::copy(window_.begin(), window_.begin() + frame.Count, frame.Bytes.begin());
            out.push_back(frame);
            count_ = 0;
        }
    }
}

}  // namespace tx::sim
