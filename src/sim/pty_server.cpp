#include "sim/pty_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/steady_clock.h"
#include "sim/wire_time.h"

namespace tx::sim {
namespace {

constexpr int kWriteTimeoutMs = 1000;  // a client that reads nothing loses the answer after this
constexpr int kIdleRetryMs = 20;

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool SetCloseOnExec(int fd) { return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0; }

}  // namespace

int BaudOfSpeed(unsigned speed) {
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

PtyServer::PtyServer(const std::vector<DeviceSpec>& devices, std::uint16_t unlockCode, std::string linkPath,
                     const Clock* clock)
    : ownClock_(clock == nullptr ? std::make_unique<SystemClock>() : nullptr),
      clock_(clock == nullptr ? *ownClock_ : *clock),
      bus_(devices, unlockCode, clock_),
      linkPath_(std::move(linkPath)) {}

PtyServer::~PtyServer() { Stop(); }

bool PtyServer::Start(std::string& error) {
    if (Running()) return true;
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = Reason("cannot open a pseudo-terminal");
        return false;
    }
    std::array<char, 128> name{};
    if (!SetCloseOnExec(master_) || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0 || fcntl(master_, F_SETFL, O_NONBLOCK) != 0) {
        error = Reason("cannot set up the pseudo-terminal");
        CloseAll();
        return false;
    }
    slavePath_ = name.data();
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios line{};
    if (slave_ < 0 || tcgetattr(slave_, &line) != 0) {
        error = Reason("cannot open the pseudo-terminal's device");
        CloseAll();
        return false;
    }
    fresh_ = line;
    // A serial line: raw bytes, no echo, 9600 baud until a client sets its own.
    cfmakeraw(&fresh_);
    cfsetispeed(&fresh_, B9600);
    cfsetospeed(&fresh_, B9600);
    if (tcsetattr(slave_, TCSANOW, &fresh_) != 0) {
        error = Reason("cannot set up the pseudo-terminal");
        CloseAll();
        return false;
    }
    // Every close of the device by a client, also that of one that was killed, so that the line can be made
    // fresh again once the last client has gone (a line without a watch is never reset); and every open, so
    // that a client that comes while we look keeps the settings it makes.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, slavePath_.c_str(), IN_CLOSE | IN_OPEN) < 0) {
        close(watch_);
        watch_ = -1;
    }
    if (!linkPath_.empty()) {
        struct stat info{};
        if (lstat(linkPath_.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                error = "cannot make the link " + linkPath_ + ": a file that is not a symbolic link is there";
                CloseAll();
                return false;
            }
            unlink(linkPath_.c_str());
        }
        if (symlink(slavePath_.c_str(), linkPath_.c_str()) != 0) {
            error = Reason(("cannot make the link " + linkPath_).c_str());
            CloseAll();
            return false;
        }
        linkMade_ = true;
    }
    if (!serving_.Start([this] { Serve(); })) {
        error = Reason("cannot set up the pseudo-terminal");
        CloseAll();
        return false;
    }
    return true;
}

void PtyServer::Stop() {
    serving_.Stop();
    CloseAll();
}

void PtyServer::CloseAll() {
    if (linkMade_) {
        // Only our own link: someone may have put another there meanwhile.
        std::array<char, 256> target{};
        const ssize_t n = readlink(linkPath_.c_str(), target.data(), target.size() - 1);
        if (n > 0 && slavePath_ == std::string(target.data(), static_cast<std::size_t>(n))) unlink(linkPath_.c_str());
        linkMade_ = false;
    }
    for (int* fd : {&master_, &slave_, &watch_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

int PtyServer::LineBaudRate() {
    termios line{};
    if (tcgetattr(master_, &line) != 0) return 0;
    if ((line.c_lflag & ECHO) != 0) {
        // A serial line never echoes; a client that left the terminal cooked would feed our answers back.
        line.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
        tcsetattr(slave_, TCSANOW, &line);
    }
    return BaudOfSpeed(static_cast<unsigned>(cfgetospeed(&line)));
}

void PtyServer::WriteAnswer(const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    const std::int64_t deadline = clock_.NowMs() + kWriteTimeoutMs;
    while (done < count) {
        const ssize_t n = write(master_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd out[2] = {{master_, POLLOUT, 0}, {serving_.WakeFd(), POLLIN, 0}};
        if (clock_.NowMs() >= deadline || poll(out, 2, kIdleRetryMs) < 0 || out[1].revents != 0) return;
    }
}

bool PtyServer::WritePaced(const SimAnswer& answer, int baudRate, std::int64_t requestMs) {
    const auto size = static_cast<int>(answer.Bytes.size());
    int written = 0;
    for (const PacedChunk& chunk :
         PaceAnswer(baudRate, answer.CharacterBits, answer.RequestWireBytes, answer.DelayMs, size)) {
        const std::int64_t wait = requestMs + (chunk.AtUs + 999) / 1000 - clock_.NowMs();
        if (wait > 0 && serving_.WaitForStop(static_cast<int>(wait))) return false;
        WriteAnswer(answer.Bytes.data() + written, static_cast<std::size_t>(chunk.Bytes - written));
        written = chunk.Bytes;
    }
    return true;
}

PtyServer::WatchEvents PtyServer::DrainWatch() {
    WatchEvents seen;
    alignas(inotify_event) std::array<char, 4096> events{};
    for (;;) {
        const ssize_t n = read(watch_, events.data(), events.size());
        if (n <= 0) return seen;
        const auto end = static_cast<std::size_t>(n);
        std::size_t at = 0;
        while (at + sizeof(inotify_event) <= end) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            seen.Closed = seen.Closed || (event.mask & IN_CLOSE) != 0;
            seen.Opened = seen.Opened || (event.mask & IN_OPEN) != 0;
            at += sizeof(inotify_event) + event.len;
        }
    }
}

void PtyServer::FollowClients() {
    // The events say only that someone closed or opened the device (the system merges like events, so they
    // cannot be counted): whether anyone still has it open is looked up.
    if (!DrainWatch().Closed || LineInUse()) return;
    // Nobody had the line while we looked, but a client that opened it since may already have set its own
    // speed: resetting now would take it away.
    if (DrainWatch().Opened) return;
    ResetLine();
}

bool PtyServer::LineInUse() const {
    // Each process's open files, as the system lists them; one that ends meanwhile, or belongs to another
    // user, is passed by. Plain directory reads: nothing here may throw on the serving thread.
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return false;
    const std::string self = std::to_string(getpid());
    const std::string ownFd = std::to_string(slave_);
    bool inUse = false;
    while (!inUse) {
        const dirent* process = readdir(processes);
        if (process == nullptr) break;
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string folder = "/proc/" + pid + "/fd/";
        DIR* files = opendir(folder.c_str());
        if (files == nullptr) continue;
        while (const dirent* file = readdir(files)) {
            std::array<char, 256> target{};
            const ssize_t n = readlink((folder + file->d_name).c_str(), target.data(), target.size() - 1);
            if (n <= 0 || slavePath_ != std::string(target.data(), static_cast<std::size_t>(n))) continue;
            if (pid == self && ownFd == file->d_name) continue;  // the server's own
            inUse = true;
            break;
        }
        closedir(files);
    }
    closedir(processes);
    return inUse;
}

void PtyServer::ResetLine() {
    // What a client killed before it could restore the line leaves behind: its exclusive use (which makes
    // every later open by an ordinary user fail as busy) and its line settings.
    ioctl(slave_, TIOCNXCL);
    tcsetattr(slave_, TCSANOW, &fresh_);
    tcflush(slave_, TCIOFLUSH);
}

void PtyServer::Serve() {
    std::array<std::uint8_t, 512> buffer{};
    for (;;) {
        pollfd fds[3] = {{master_, POLLIN, 0}, {serving_.WakeFd(), POLLIN, 0}, {watch_, POLLIN, 0}};
        if (poll(fds, watch_ >= 0 ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if (watch_ >= 0 && fds[2].revents != 0) {
            FollowClients();
            if ((fds[0].revents & POLLIN) == 0) continue;
        }
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (serving_.WaitForStop(kIdleRetryMs)) return;  // nothing to read from: do not spin
            continue;
        }
        const std::int64_t received = clock_.NowMs();
        if (echo_) WriteAnswer(buffer.data(), static_cast<std::size_t>(n));
        const int baud = LineBaudRate();
        for (SimAnswer& answer : bus_.Feed(buffer.data(), static_cast<int>(n), baud)) {
            if (!faults_) {
                if (!Answer(answer, baud, received)) return;
                continue;
            }
            FaultedAnswer faulted = faults_->Apply(answer.Bytes, answer.IsRtu);
            if (!faulted.Log.empty() && faultLog_ != nullptr) {
                std::fprintf(faultLog_, "answer %lld: %s\n", static_cast<long long>(faults_->Counts().Answers),
                             faulted.Log.c_str());
                std::fflush(faultLog_);
            }
            answer.Bytes = std::move(faulted.Bytes);
            answer.DelayMs += faulted.ExtraDelayMs;
            if (!answer.Bytes.empty() && !Answer(answer, baud, received)) return;
            if (!faulted.Noise.empty()) WriteAnswer(faulted.Noise.data(), faulted.Noise.size());
        }
    }
}

void PtyServer::SetFaults(const FaultOptions& options, std::FILE* log) {
    faults_.emplace(options);
    faultLog_ = log;
}

bool PtyServer::Answer(const SimAnswer& answer, int baudRate, std::int64_t requestMs) {
    if (wireTime_) return WritePaced(answer, baudRate, requestMs);
    if (answer.DelayMs > 0 && serving_.WaitForStop(answer.DelayMs)) return false;
    WriteAnswer(answer.Bytes.data(), answer.Bytes.size());
    return true;
}

}  // namespace tx::sim
