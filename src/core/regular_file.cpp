#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tx {

namespace {

FileRead FailureOf(int error) { return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable; }

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::string& content, std::size_t limit, bool* cut) {
    content.clear();
    if (cut != nullptr) *cut = false;
    // Looked at before it is opened: opening a device can itself act (a serial port raises its control
    // lines), and opening a named pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FailureOf(errno);
    if (!S_ISREG(info.st_mode)) return FileRead::NotRegular;

    // Non-blocking and checked again once open, in case something else was put in its place meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailureOf(errno);
    FileRead result = FileRead::Read;
    std::size_t got = 0;
    if (::fstat(fd, &info) != 0) {
        result = FileRead::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result = FileRead::NotRegular;
    } else {
        // One byte past the limit tells whether there is more, whatever size the file claims.
        content.resize(limit + 1);
        while (got < content.size()) {
            const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                result = FileRead::Unreadable;
                break;
            }
        }
    }
    ::close(fd);
    if (result != FileRead::Read) {
        content.clear();
        return result;
    }
    if (got > limit) {
        got = limit;
        if (cut != nullptr) *cut = true;
    }
    content.resize(got);
    return result;
}

std::string CutFileWarning(std::size_t limit) {
    const std::string bytes = std::to_string(limit) + " bytes";
    return "is longer than the " + bytes + " such a file can hold; only its first " + bytes +
           " are read and the rest is ignored";
}

}  // namespace tx
