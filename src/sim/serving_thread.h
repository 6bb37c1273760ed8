#pragma once
// The thread that serves a simulated line (the pseudo-terminal, the TCP server), and the pipe that wakes it
// to stop: the serving loop polls WakeFd() beside its own descriptors and returns once it is readable, and
// every wait of the thread is a WaitForStop, so that Stop() never waits for more than a poll.
#include <functional>
#include <thread>

namespace tx::sim {

class ServingThread {
public:
    ServingThread() = default;
    ~ServingThread() { Stop(); }
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;

    // Makes the wake pipe and runs serve on the thread; false (errno set) when the pipe cannot be made.
    bool Start(std::function<void()> serve);
    // Wakes the thread, waits for it to end and closes the pipe. Safe to call more than once.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    int WakeFd() const { return wake_[0]; }
    // Waits at most ms for Stop(); true when it was asked.
    bool WaitForStop(int ms) const;

private:
    void ClosePipe();

    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace tx::sim
