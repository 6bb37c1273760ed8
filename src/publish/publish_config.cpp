#include "publish/publish_config.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>

namespace tx::publish {

namespace {

constexpr long kMaxConfigBytes = 64 * 1024;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The options a configuration line may not name: the file itself, and the credentials' own keys under
// another spelling are caught by their names below.
bool Refused(std::string_view key) { return key == "config" || key == "help"; }

// The value without a comment behind it: '#' after a blank starts one.
std::string_view WithoutComment(std::string_view value) {
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '#' && (value[i - 1] == ' ' || value[i - 1] == '\t')) return Trimmed(value.substr(0, i));
    }
    return value.substr(0, 1) == "#" ? std::string_view{} : value;
}

}  // namespace

PublishConfig ParseConfig(std::string_view text) {
    PublishConfig config;
    BrokerCredentials& c = config.Credentials;
    const std::array<std::pair<std::string_view, std::string*>, 6> credentials{{{"user", &c.User},
                                                                                {"password", &c.Password},
                                                                                {"cafile", &c.CaFile},
                                                                                {"capath", &c.CaPath},
                                                                                {"certfile", &c.CertFile},
                                                                                {"keyfile", &c.KeyFile}}};
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) throw ConfigError{where + "no '=' (key = value)"};
        const std::string_view key = Trimmed(line.substr(0, eq));
        const std::string_view value = WithoutComment(Trimmed(line.substr(eq + 1)));
        if (key.empty()) throw ConfigError{where + "no key before '='"};
        for (const char ch : key) {
            const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-';
            if (!plain) throw ConfigError{where + "a key is lower-case letters, digits and '-'"};
        }
        if (Refused(key)) throw ConfigError{where + std::string(key) + " cannot be given here"};
        bool credential = false;
        for (const auto& [name, field] : credentials) {
            if (key != name) continue;
            if (!field->empty()) throw ConfigError{where + std::string(key) + " is given twice"};
            if (value.empty()) throw ConfigError{where + std::string(key) + " needs a value"};
            *field = std::string(value);
            credential = true;
        }
        if (credential) continue;
        config.Options.push_back(ConfigOption{lineNumber, std::string(key), std::string(value)});
    }
    CheckCredentials(c);
    return config;
}

void CheckCredentials(const BrokerCredentials& c) {
    if (c.CertFile.empty() != c.KeyFile.empty()) throw ConfigError{"certfile and keyfile go together"};
    if (!c.CertFile.empty() && !c.Tls()) throw ConfigError{"certfile needs cafile or capath"};
    if (c.User.empty() && !c.Password.empty()) throw ConfigError{"password without user"};
}

ConfigFile ReadConfigFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw ConfigError{"cannot read " + path};
    if (!S_ISREG(info.st_mode)) throw ConfigError{path + " is not a regular file"};
    if (info.st_size > kMaxConfigBytes) throw ConfigError{path + " is longer than 64 KiB"};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw ConfigError{"cannot read " + path};
    ConfigFile out;
    out.WorldReadable = (info.st_mode & S_IROTH) != 0;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        out.Text.append(chunk.data(), n);
        if (out.Text.size() > static_cast<std::size_t>(kMaxConfigBytes)) throw ConfigError{path + " is longer than 64 KiB"};
    }
    if (std::ferror(file.get()) != 0) throw ConfigError{"cannot read " + path};
    return out;
}

}  // namespace tx::publish
