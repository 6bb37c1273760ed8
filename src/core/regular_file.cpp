#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tx {

namespace {

FileRead FailureOf(int error) { return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable; }

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::string& content) {
    content.clear();
    // Looked at before it is opened: opening a device can itself act (a serial port raises its control
    // lines), and opening a named pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FailureOf(errno);
    if (!S_ISREG(info.st_mode)) return FileRead::NotRegular;

    // Non-blocking and checked again once open, in case something else was put in its place meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailureOf(errno);
    FileRead result = FileRead::Read;
    if (::fstat(fd, &info) != 0) {
        result = FileRead::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result = FileRead::NotRegular;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                content.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                result = FileRead::Unreadable;
                break;
            }
        }
    }
    ::close(fd);
    if (result != FileRead::Read) content.clear();
    return result;
}

}  // namespace tx
