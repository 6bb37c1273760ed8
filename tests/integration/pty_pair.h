#pragma once
// A pseudo-terminal for tests: the test plays the other end of the wire on the master side, the code
// under test opens the slave device.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tx::testing {

class PtyPair {
public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name == nullptr) return;
        slavePath_ = name;
        // Raw line from the start, so nothing is translated before the port under test sets its own mode.
        struct termios mode {};
        if (::tcgetattr(master_, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(master_, TCSANOW, &mode);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return master_ >= 0 && !slavePath_.empty(); }
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Write(const std::vector<std::uint8_t>& bytes) const {
        if (master_ >= 0 && !bytes.empty()) (void)!::write(master_, bytes.data(), bytes.size());
    }
    // Whatever the slave side has sent so far (does not block).
    std::vector<std::uint8_t> ReadAvailable() const {
        std::vector<std::uint8_t> out;
        std::uint8_t chunk[256];
        for (;;) {
            const ssize_t n = master_ >= 0 ? ::read(master_, chunk, sizeof chunk) : -1;
            if (n <= 0) break;
            out.insert(out.end(), chunk, chunk + n);
        }
        return out;
    }
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace tx::testing
