#include "core/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/atomic_file.h"

namespace tx {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool IsScanfSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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

    // A crash or a full disc leaves either the old file or the new one, never an empty or partial one.
    return ReplaceFileContents(path, text, static_cast<std::size_t>(end - text));
}

}  // namespace tx
