#include "publish/backlog.h"

#include <utility>

namespace tx::publish {

bool Backlog::Push(OutgoingMessage message) {
    bool dropped = false;
    if (queue_.size() >= capacity_) {
        queue_.pop_front();
        ++dropped_;
        dropped = true;
    }
    queue_.push_back(std::move(message));
    return dropped;
}

}  // namespace tx::publish
