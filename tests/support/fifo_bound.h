#pragma once
// For a call that must never block on a named pipe: it runs on a thread of its own, and if it has not
// returned within the bound, the pipe's writing end is opened and closed, which releases a reader stuck in
// open() or read(), so the test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace tx::test {

inline constexpr std::chrono::seconds kFifoBound{10};

inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

template <class Call>
bool ReturnsWithoutBlockingOn(const std::string& fifo, Call&& call) {
    auto done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(kFifoBound) == std::future_status::ready) return true;
    for (;;) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return false;
    }
}

}  // namespace tx::test
