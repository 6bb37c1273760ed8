#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

namespace tx {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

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
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    if (!file) return false;
    // A folder of that name opens here but is no settings file (elsewhere it does not open at all).
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return false;

    // Read as "%d" does: any leading white space, an optional sign, then decimal digits.
    int c = std::getc(file.get());
    while (IsScanfSpace(c)) c = std::getc(file.get());
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = std::getc(file.get());

    // The magnitude stops growing just past the 32-bit range, so a hand-edited file of any length cannot overflow.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    while (c >= '0' && c <= '9') {
        anyDigit = true;
        magnitude = std::min(magnitude * 10 + (c - '0'), kCap);
        c = std::getc(file.get());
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

    // Write a complete copy beside the file and move it over the old one, so that a crash or a full disc
    // leaves either the old file or the new one, never an empty or partial one.
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text, static_cast<std::size_t>(end - text));
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

}  // namespace tx
