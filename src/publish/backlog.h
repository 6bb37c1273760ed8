#pragma once
// The messages waiting for the broker, oldest first, at most a given number of them. When the bound is
// reached the oldest goes, and is counted, so that what is sent later is the newest the bus said.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace tx::publish {

struct OutgoingMessage {
    std::string Topic;
    std::string Payload;
    bool Retain = false;

    friend bool operator==(const OutgoingMessage&, const OutgoingMessage&) = default;
};

class Backlog {
public:
    // capacity: at least 1.
    explicit Backlog(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    // Queues `message`; true when the oldest waiting one had to be dropped for it.
    bool Push(OutgoingMessage message);
    bool Empty() const { return queue_.empty(); }
    std::size_t Size() const { return queue_.size(); }
    std::size_t Capacity() const { return capacity_; }
    const OutgoingMessage& Front() const { return queue_.front(); }
    void PopFront() { queue_.pop_front(); }
    // Puts a message that was taken but not delivered back in front, whatever the bound (it was counted in
    // it when it came).
    void PushFront(OutgoingMessage message) { queue_.push_front(std::move(message)); }
    // Messages dropped since the start.
    std::uint64_t Dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::deque<OutgoingMessage> queue_;
    std::uint64_t dropped_ = 0;
};

}  // namespace tx::publish
