#pragma once
// For a call that must never block on a named pipe: it runs on a thread of its own, and if it has not
// returned within the bound, the pipe is opened at both ends (a reading end that takes whatever is written,
// and a writing end opened and closed), which releases a reader stuck in open() or read() and a writer stuck
// in open() or write(), so the test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tx::test {

inline constexpr std::chrono::seconds kFifoBound{10};

inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Opens the pipe at both ends until `done` says the call has returned (see above).
template <class Done>
void ReleasePipeUntil(const std::string& fifo, Done done) {
    // Kept open until the call has returned, so that a writer never meets a pipe without a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    while (!done()) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        char taken[4096];
        while (reader >= 0 && ::read(reader, taken, sizeof taken) > 0) {
        }
    }
    if (reader >= 0) ::close(reader);
}

template <class Call>
bool ReturnsWithoutBlockingOn(const std::string& fifo, Call&& call) {
    auto done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(kFifoBound) == std::future_status::ready) return true;
    ReleasePipeUntil(fifo, [&] { return done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready; });
    return false;
}

// The same for a call that must run on this thread (a window's, or one that makes the Qt application):
// while the guard lives, a thread of its own releases the pipe once the bound has passed.
class PipeReleaseGuard {
public:
    explicit PipeReleaseGuard(std::string fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (ended_.wait_for(lock, kFifoBound, [this] { return returned_; })) return;
              lock.unlock();
              released_ = true;
              ReleasePipeUntil(fifo_, [this] {
                  std::unique_lock<std::mutex> again(mutex_);
                  return ended_.wait_for(again, std::chrono::milliseconds(100), [this] { return returned_; });
              });
          }) {}
    ~PipeReleaseGuard() { Returned(); }
    PipeReleaseGuard(const PipeReleaseGuard&) = delete;
    PipeReleaseGuard& operator=(const PipeReleaseGuard&) = delete;

    // To be called once the call has returned: true when it did so without being released.
    bool Returned() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            returned_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable()) thread_.join();
        return !released_;
    }

private:
    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool returned_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

}  // namespace tx::test
