/*
 * Runs the serving function on its own thread beside a nonblocking wake pipe. Stop writes one byte
 * into that pipe, which the loop's poll sees, then joins the thread and closes both ends.
 */
#include "sim/serving_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tx::sim {

bool ServingThread::Start(std::function<void()> serve) {
    if (Running()) return true;
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    thread_ = std::thread(std::move(serve));
    return true;
}

void ServingThread::Stop() {
    if (thread_.joinable()) {
        const char byte = 'q';
        (void)!write(wake_[1], &byte, 1);
        thread_.join();
    }
    ClosePipe();
}

void ServingThread::ClosePipe() {
    for (int& fd : wake_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool ServingThread::WaitForStop(int ms) const {
    pollfd wake{wake_[0], POLLIN, 0};
    return poll(&wake, 1, ms) > 0;
}

}  // namespace tx::sim
