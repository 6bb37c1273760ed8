/*
 * Reads the INI settings file line by line into an AppConfig, and writes the adapter echo setting
 * back into it. LoadAppConfig reads at most kAppConfigReadLimit bytes, drops a cut last line and a
 * UTF-8 mark, and passes each numbered line to a Reader. The Reader tracks the current section and
 * turns key = value lines of the security and adapter sections into fields, keeping defaults with
 * a warning for unusable values. SaveEchoMode rewrites the text in one pass, replacing or adding
 * the echo key, and hands the whole result to ReplaceFileContents. Both match names through Trim
 * and the case-blind SameName.
 */
#include "core/app_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/atomic_file.h"
#include "core/printable_text.h"
#include "core/regular_file.h"

namespace tx {

namespace {

// Each char is cast to unsigned char, so bytes above 127 do not reach isspace as negative values.
std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Compares byte by byte without regard to case; ranges::equal also requires equal lengths, so
// "echo" does not match "echoes".
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The whole text must be digits in the chosen base: "0x5AA5" gives 23205, while "0x" alone is
// parsed as decimal and fails on the x. "12ab" fails on its trailing letters, and anything above
// 65535 fails. code is written only on success.
bool ParseUnlockCode(std::string_view text, std::uint16_t& code) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > 0xFFFF) return false;
    code = static_cast<std::uint16_t>(value);
    return true;
}

// Holds the parse state across lines: the current section, the line number for warnings and the
// AppConfig being filled. Line must be called in file order, because a key's meaning depends on
// the last header seen.
class Reader {
public:
    Reader(const std::string& path, std::vector<std::string>* warnings) : path_(path), warnings_(warnings) {}

    void Line(int number, std::string_view line) {
        line_ = number;
        line = Trim(line);
        // Blank and comment lines are skipped before any section check, so they may appear
        // anywhere.
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            // A malformed header switches to Other, so the keys under it are ignored rather than
            // put into the previous section.
            if (line.back() != ']') {
                Warn("\"" + PrintableText(line) + "\" is not a section header");
                section_ = Section::Other;
                return;
            }
            // Spaces inside the brackets are allowed, and "[ Adapter ]" selects the adapter
            // section.
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            section_ = SameName(name, "security") ? Section::Security
                       : SameName(name, "adapter") ? Section::Adapter
                                                   : Section::Other;
            return;
        }
        if (section_ == Section::Other) return;  // other sections belong to other parts of the program
        const std::size_t equals = line.find('=');
        // A line of a read section with no equals sign is skipped with a warning. With several
        // equals signs the key ends at the first, so a value may contain =.
        if (equals == std::string_view::npos) {
            Warn("\"" + PrintableText(line) + "\" is not of the form key = value");
            return;
        }
        Setting(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }

    AppConfig Result() const { return config_; }

    // Prefixes the path, made printable and cut to kMessageLineLimit, plus the line number once
    // Line has set one. For example, "txutil.ini:7: unknown setting ..."; file-level warnings from
    // LoadAppConfig carry only the path.
    void Warn(const std::string& text) {
        if (warnings_ == nullptr) return;
        warnings_->push_back(PrintableText(path_, kMessageLineLimit) +
                             (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " + text);
    }

private:
    // A repeated key is applied again, so the last one counts. An unusable unlock_code resets to
    // the default even after an earlier valid one.
    void Setting(std::string_view key, std::string_view value) {
        if (section_ == Section::Adapter) {
            AdapterSetting(key, value);
        } else if (SameName(key, "unlock_code")) {
            if (!ParseUnlockCode(value, config_.UnlockCode)) {
                config_.UnlockCode = kDefaultUnlockCode;
                Warn("unlock_code \"" + PrintableText(value) +
                     "\" is not a number from 0 to 65535 (decimal or 0x hexadecimal); the default is used");
            }
        } else if (SameName(key, "service_access_code")) {
            // Only an empty value is refused; any other text is kept as it is, inner spaces
            // included.
            if (value.empty()) {
                config_.ServiceAccessCode = kDefaultServiceAccessCode;
                Warn("service_access_code is empty; the default is used");
            } else {
                config_.ServiceAccessCode = std::string(value);
            }
        } else {
            Warn("unknown setting \"" + PrintableText(key) + "\" is ignored");
        }
    }

    void AdapterSetting(std::string_view key, std::string_view value) {
        if (!SameName(key, "echo")) {
            Warn("unknown setting \"" + PrintableText(key) + "\" is ignored");
            return;
        }
        // An unusable echo value also overwrites an earlier good one, since value_or stores the
        // default.
        const std::optional<EchoMode> mode = ParseEchoMode(value);
        if (!mode) {
            Warn("echo \"" + PrintableText(value) + "\" is not auto, on or off; the default (auto) is used");
        }
        config_.Echo = mode.value_or(kDefaultEchoMode);
    }

    enum class Section { Security, Adapter, Other };

    std::string path_;
    std::vector<std::string>* warnings_;
    AppConfig config_;
    Section section_ = Section::Security;  // keys before the first section header count as [security]
    // 0 until the first Line call; Warn leaves the number out then.
    int line_ = 0;
};

}  // namespace

// Every outcome other than Read returns the defaults: a missing file silently, the others with one
// warning.
AppConfig LoadAppConfig(const std::string& path, std::vector<std::string>* warnings) {
    Reader reader(path, warnings);
    std::string content;
    bool cut = false;
    switch (ReadRegularFile(path, content, kAppConfigReadLimit, &cut)) {
        case FileRead::Missing: return reader.Result();
        case FileRead::NotRegular:
            reader.Warn("is not a regular file; the built-in settings are used");
            return reader.Result();
        case FileRead::Unreadable:
            reader.Warn("cannot be read; the built-in settings are used");
            return reader.Result();
        case FileRead::Read: break;
    }
    std::string_view rest = content;
    if (cut) {
        reader.Warn(CutFileWarning(kAppConfigReadLimit));
        const std::size_t lastEnd = rest.rfind('\n');
        rest = rest.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);  // a line cut short is no line
    }
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // UTF-8 mark of some editors
    // Lines are split on \n only; a \r before it stays in the line, and Trim removes it as
    // whitespace.
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        reader.Line(number, rest.substr(0, end));
        // A last line without \n is still read, and npos then ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return reader.Result();
}

}  // namespace tx

namespace tx {

// Cuts after the last slash, so "/etc/tx/settings.ini" gives "/etc/tx/txutil.ini". A path without
// a slash gives the bare file name.
std::string AppConfigPathBeside(const std::string& settingsPath) {
    const std::size_t slash = settingsPath.rfind('/');
    return (slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1)) + kAppConfigFileName;
}

// A missing file goes on with empty content, so the new file holds only "[adapter]" and the key.
bool SaveEchoMode(const std::string& path, EchoMode mode) {
    std::string content;
    bool cut = false;
    const FileRead read = ReadRegularFile(path, content, kAppConfigReadLimit, &cut);
    if (read == FileRead::NotRegular || read == FileRead::Unreadable || cut) return false;
    const std::string setting = std::string("echo = ") + EchoModeName(mode);

    std::string out;
    bool inAdapter = false;
    bool sectionSeen = false;
    bool written = false;
    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            // Leaving an adapter section that had no echo key: the key is written at its end,
            // before the next header.
            if (inAdapter && !written) {
                out += setting + "\n";
                written = true;
            }
            // Only a well-formed adapter header opens the section, as in Reader. sectionSeen
            // remembers any such header, so none is added at the end.
            inAdapter = trimmed.back() == ']' && SameName(Trim(trimmed.substr(1, trimmed.size() - 2)), "adapter");
            sectionSeen = sectionSeen || inAdapter;
        } else if (inAdapter && !written) {
            const std::size_t equals = trimmed.find('=');
            // Only the first echo key is replaced, and the line's \r\n ending is kept.
            if (equals != std::string_view::npos && SameName(Trim(trimmed.substr(0, equals)), "echo")) {
                out += setting + (line.ends_with('\r') ? "\r\n" : "\n");
                written = true;
                continue;
            }
        }
        // Other lines are copied with \n added; a \r at their end is part of line and so is kept.
        out += line;
        out += '\n';
    }
    if (!content.empty() && !content.ends_with('\n')) out.pop_back();  // the last line keeps its lack of an end
    // Reached when no adapter section exists, or when the adapter section ends the file without an
    // echo key; only the first case gets a header. A missing final newline is restored first, so
    // the key starts its own line.
    if (!written) {
        if (!out.empty() && !out.ends_with('\n')) out += '\n';
        if (!sectionSeen) out += "[adapter]\n";
        out += setting + "\n";
    }
    return ReplaceFileContents(path, out.data(), out.size());
}

}  // namespace tx
