/*
 * Keeps the most recent frames in a fixed-size ring and renders them through TrafficLine. Take
 * appends until capacity is reached, then overwrites the oldest slot and advances oldest_. At maps
 * an age to a slot from there. taken_ counts every frame ever taken, so frame numbers survive both
 * overwriting and Clear.
 */
#include "link/traffic_log.h"

#include "link/traffic_line.h"

namespace tx {

// A capacity of 0 becomes 1, which keeps the modulo in Take from dividing by zero.
TrafficLog::TrafficLog(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

void TrafficLog::Take(const TrafficFrame& frame) {
    ++taken_;
    if (frames_.size() < capacity_) {
        frames_.push_back(frame);
        return;
    }
    // Once full, the new frame replaces the oldest and the next slot becomes the oldest.
    frames_[oldest_] = frame;
    oldest_ = (oldest_ + 1) % capacity_;
}

// taken_ is kept, so numbering continues after a clear.
void TrafficLog::Clear() {
    frames_.clear();
    oldest_ = 0;
}

// Precondition: the ring is not empty, or the modulo divides by zero.
const TrafficFrame& TrafficLog::At(std::size_t age) const { return frames_[(oldest_ + age) % frames_.size()]; }

std::vector<std::string> TrafficLog::LinesFrom(std::uint64_t from) const {
    const std::uint64_t first = FirstNumber();
    // With 12000 taken and 10000 kept, the first number is 2000; from 2500 skips 500 frames. A
    // from past the end yields no lines.
    const std::size_t skip = from > first ? static_cast<std::size_t>(from - first) : 0;
    std::vector<std::string> lines;
    for (std::size_t age = skip; age < frames_.size(); ++age) lines.push_back(TrafficLine(At(age)));
    return lines;
}

std::string TrafficLog::Text() const {
    std::string text;
    for (std::size_t age = 0; age < frames_.size(); ++age) {
        text += TrafficLine(At(age));
        text += '\n';
    }
    return text;
}

}  // namespace tx
