#pragma once
// The retained messages that only count by their latest value per topic (a controller's online flag, the
// dashboard's discovery): kept apart from the backlog, so that a full backlog never drops them and the
// broker never keeps a flag older than the last one said. They go out before the backlog, in the order
// they were last set; one not acknowledged when the connection goes is sent again, unless a newer one of
// its topic came meanwhile.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "publish/backlog.h"

namespace tx::publish {

class RetainedFlags {
public:
    // The latest message of its topic (it is sent retained).
    void Put(OutgoingMessage message);
    // The one to send next, or nullptr when every one went out.
    const OutgoingMessage* NextPending() const;
    // NextPending() went out under the library's message id `mid`.
    void Sent(int mid);
    // The broker acknowledged `mid`: true when it was a flag's.
    bool Acknowledged(int mid);
    // The connection went: what was sent and not acknowledged goes again.
    void ConnectionLost();
    // Flags not yet acknowledged.
    std::size_t Unacknowledged() const;

private:
    struct Entry {
        OutgoingMessage Message;
        std::uint64_t Order = 0;
        bool Pending = true;
        int Mid = -1;  // while sent and not acknowledged
    };
    std::map<std::string, Entry> entries_;
    std::uint64_t order_ = 0;
};

}  // namespace tx::publish
