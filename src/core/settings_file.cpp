#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/regular_file.h"

namespace tx {

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the system itself follows

bool IsScanfSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

bool LoadSettingsWord(const std::string& path, std::int32_t& word) {
    // Only a regular file counts: a folder, named pipe or device of that name is no settings file, and
    // reading one could block the start of the program.
    std::string content;
    if (ReadRegularFile(path, content) != FileRead::Read) return false;

    // Read as "%d" does: any leading white space, an optional sign, then decimal digits.
    std::size_t at = 0;
    while (at < content.size() && IsScanfSpace(content[at])) ++at;
    const bool negative = at < content.size() && content[at] == '-';
    if (at < content.size() && (content[at] == '-' || content[at] == '+')) ++at;

    // The magnitude stops growing just past the 32-bit range, so a hand-edited file of any length cannot overflow.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; at < content.size() && content[at] >= '0' && content[at] <= '9'; ++at) {
        anyDigit = true;
        magnitude = std::min(magnitude * 10 + (content[at] - '0'), kCap);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // A number outside the 32-bit range is no settings word: the word stays as it was, like a non-numeric file.
    if (!anyDigit || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    word = static_cast<std::int32_t>(value);
    return true;
}

bool SaveSettingsWord(const std::string& path, std::int32_t word) {
    char text[16];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, word);
    if (ec != std::errc{}) return false;
    const std::string file = FileBehindLinks(path);
    if (file.empty()) return false;
    struct stat old {};
    const bool keepMode = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    // Write a complete copy beside the file and move it over the old one, so that a crash or a full disc
    // leaves either the old file or the new one, never an empty or partial one. The copy takes the old
    // file's permissions, which the operator may have set on purpose.
    std::string temporary;
    const int fd = CreateTemporaryBeside(file, temporary);
    if (fd < 0) return false;
    bool ok = !keepMode || ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, text, static_cast<std::size_t>(end - text));
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(file);
    return true;
}

}  // namespace tx
