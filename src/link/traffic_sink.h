#pragma once
// What a traffic log sees of a serial link: each frame sent, and each transaction's end with the bytes that
// arrived and how it ended. A link reports to its sink only while one is attached; with none attached the
// cost is one null check per frame.
#include <array>
#include <cstdint>
#include <string>

#include "link/clock.h"
#include "link/frame_codec.h"

namespace tx {

enum class TrafficDirection { Sent, Received, Note };  // Note: the link's own word (TrafficFrame::Note)

// How a transaction ended, as far as the link can tell (the tool's own answer check comes after).
enum class TrafficEnd {
    None,       // a sent frame: the transaction is still open
    Complete,   // the frame end was seen
    Silence,    // the time-out ended it after bytes had arrived
    NoAnswer,   // the time-out ended it with nothing usable
    Abandoned,  // the tool gave up the request before its answer or time-out
    EchoFault,  // the adapter's echo of the request was missing, cut short or wrong
    LateAnswer,   // the answer came after the request's time-out, while it still held the line
    LateDropped,  // a late answer whose request's owner had had its end: dropped
    Misfit,       // bytes that arrived while a request held the line and fit it not: dropped
    Dropped,      // bytes that came while the tool waited for a quiet line, before its request
};

// Bytes kept of one frame: every answer fits (the receive buffer holds no more), and every request.
inline constexpr int kTrafficFrameBytes = kReceiveBufferSize;

struct TrafficFrame {
    LocalTime Time;
    TrafficDirection Direction = TrafficDirection::Sent;
    TrafficEnd End = TrafficEnd::None;
    bool IsRtu = false;
    int Length = 0;  // bytes of the frame; only the first kTrafficFrameBytes are kept
    std::array<std::uint8_t, kTrafficFrameBytes> Bytes{};
    std::string Note;  // TrafficDirection::Note only
};

class TrafficSink {
public:
    virtual ~TrafficSink() = default;
    // Called on the link's thread, inside the link's own call or event: it must not call the link back.
    virtual void Take(const TrafficFrame& frame) = 0;
};

}  // namespace tx
