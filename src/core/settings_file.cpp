#include "core/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "core/atomic_file.h"
#include "core/printable_text.h"
#include "core/regular_file.h"

namespace tx {

namespace {

bool IsScanfSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool LoadSettingsWord(const std::string& path, std::int32_t& word) {
    // Only a regular file counts: a folder, named pipe or device of that name is no settings file, and
    // reading one could block the start of the program.
    std::string content;
    if (ReadRegularFile(path, content, kSettingsFileReadLimit) != FileRead::Read) return false;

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

std::string SettingsFileWarning(const std::string& path) {
    std::string content;
    bool cut = false;
    if (ReadRegularFile(path, content, kSettingsFileReadLimit, &cut) != FileRead::Read || !cut) return {};
    return PrintableText(path, kMessageLineLimit / 2) + ": " + CutFileWarning(kSettingsFileReadLimit);
}

bool SaveSettingsWord(const std::string& path, std::int32_t word) {
    char text[16];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, word);
    if (ec != std::errc{}) return false;
    // A crash or a full disc leaves either the old file or the new one, never an empty or partial one.
    return ReplaceFileContents(path, text, static_cast<std::size_t>(end - text));
}

}  // namespace tx
