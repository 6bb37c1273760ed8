#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/save_target.h"

namespace tx {

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a new file beside the target under a name no other save is using; a name left over by a process
// that died mid-save is passed by.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A save through a chain of links longer than this is refused (a loop of links, most likely).
constexpr int kMaxLinkHops = 40;

// The file a save replaces: the one a symbolic link names (followed link by link, a relative target taken
// from the link's folder), so that the link stays and its target gets the new content. Empty for a loop.
std::string FileBehindLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return {};
        path = target.is_absolute() ? target.string() : (std::filesystem::path(path).parent_path() / target).string();
    }
    return {};
}

// Makes the rename itself survive a power loss; a folder that cannot be synced does not undo the save.
void SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
    if (!SaveTargetRefusal(path).empty()) return;
    file_ = FileBehindLinks(path);
    if (file_.empty()) return;
    // The new file takes the old one's permissions, which the operator may have set on purpose.
    struct stat old {};
    const bool keepMode = ::stat(file_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    fd_ = CreateTemporaryBeside(file_, temporary_);
    if (fd_ >= 0 && keepMode && ::fchmod(fd_, old.st_mode & 07777) != 0) Abandon();
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool FileReplacement::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    if (!WriteAll(fd_, static_cast<const char*>(data), size)) Abandon();
    return fd_ >= 0;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    // Looked at again just before the rename: what was put at the path meanwhile is not replaced either.
    ok = ok && SaveTargetRefusal(file_).empty() && ::rename(temporary_.c_str(), file_.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary_.c_str());
        return false;
    }
    SyncFolderOf(file_);
    return true;
}

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size) {
    FileReplacement replacement(path);
    return replacement.Write(data, size) && replacement.Commit();
}

}  // namespace tx
