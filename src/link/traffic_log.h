#pragma once
// The traffic log: a ring of the last frames a link reported (10 000 by default), so its memory stays bounded
// however long the line runs. Frames are numbered from 0 in the order taken; Clear() empties the ring but
// never reuses a number, so a reader that remembers the next number it wants never shows a frame twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/traffic_sink.h"

namespace tx {

inline constexpr std::size_t kTrafficLogCapacity = 10000;

class TrafficLog : public TrafficSink {
public:
    explicit TrafficLog(std::size_t capacity = kTrafficLogCapacity);

    void Take(const TrafficFrame& frame) override;
    void Clear();

    std::size_t Size() const { return frames_.size(); }
    std::uint64_t NextNumber() const { return taken_; }     // the number the next frame will get
    std::uint64_t FirstNumber() const { return taken_ - frames_.size(); }  // of the oldest frame kept

    // The lines of the frames kept whose number is at least from, oldest first.
    std::vector<std::string> LinesFrom(std::uint64_t from) const;
    // Every kept line, each ended by a newline: what "save as text" writes.
    std::string Text() const;

private:
    const TrafficFrame& At(std::size_t age) const;  // age 0: the oldest kept

    std::size_t capacity_;
    std::vector<TrafficFrame> frames_;
    std::size_t oldest_ = 0;  // index of the oldest frame once the ring is full
    std::uint64_t taken_ = 0;
};

}  // namespace tx
