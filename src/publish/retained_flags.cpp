#include "publish/retained_flags.h"

#include <utility>

namespace tx::publish {

void RetainedFlags::Put(OutgoingMessage message) {
    message.Retain = true;
    Entry& entry = entries_[message.Topic];
    entry.Message = std::move(message);
    entry.Order = ++order_;
    entry.Pending = true;
    entry.Mid = -1;  // an older one still in flight no longer counts
}

const OutgoingMessage* RetainedFlags::NextPending() const {
    const Entry* next = nullptr;
    for (const auto& [topic, entry] : entries_) {
        if (entry.Pending && (next == nullptr || entry.Order < next->Order)) next = &entry;
    }
    return next != nullptr ? &next->Message : nullptr;
}

void RetainedFlags::Sent(int mid) {
    const OutgoingMessage* next = NextPending();
    if (next == nullptr) return;
    Entry& entry = entries_[next->Topic];
    entry.Pending = false;
    entry.Mid = mid;
}

bool RetainedFlags::Acknowledged(int mid) {
    for (auto& [topic, entry] : entries_) {
        if (!entry.Pending && entry.Mid == mid) {
            entry.Mid = -1;
            return true;
        }
    }
    return false;
}

void RetainedFlags::ConnectionLost() {
    for (auto& [topic, entry] : entries_) {
        if (entry.Mid != -1 || entry.Pending) {
            entry.Pending = true;
            entry.Mid = -1;
        }
    }
}

std::size_t RetainedFlags::Unacknowledged() const {
    std::size_t count = 0;
    for (const auto& [topic, entry] : entries_) count += entry.Pending || entry.Mid != -1 ? 1 : 0;
    return count;
}

}  // namespace tx::publish
