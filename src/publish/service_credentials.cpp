#include "publish/service_credentials.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace tx::publish {

namespace {

// A password is short; a certificate or key is only named, never read here.
constexpr long kMaxPasswordBytes = 1024;

enum class Kind { Text, Path };

// The credential's text, with one final line end dropped; empty when there is none.
std::string ReadCredential(const std::string& path, const std::string& name) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw ConfigError{"the service credential " + name + " cannot be read"};
    std::array<char, kMaxPasswordBytes + 1> bytes{};
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0) throw ConfigError{"the service credential " + name + " cannot be read"};
    if (n > static_cast<std::size_t>(kMaxPasswordBytes)) {
        throw ConfigError{"the service credential " + name + " is longer than 1 KiB"};
    }
    std::string text(bytes.data(), n);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

}  // namespace

void TakeServiceCredentials(const char* directory, BrokerCredentials& credentials) {
    if (directory == nullptr || *directory == '\0') return;
    const std::array<std::pair<const char*, std::pair<std::string*, Kind>>, 3> wanted{{
        {"password", {&credentials.Password, Kind::Text}},
        {"certfile", {&credentials.CertFile, Kind::Path}},
        {"keyfile", {&credentials.KeyFile, Kind::Path}},
    }};
    for (const auto& [name, target] : wanted) {
        const auto& [field, kind] = target;
        const std::string path = std::string(directory) + "/" + name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) continue;  // not passed
        if (!S_ISREG(info.st_mode)) throw ConfigError{"the service credential " + std::string(name) + " is no file"};
        std::string value;
        if (kind == Kind::Text) {
            value = ReadCredential(path, name);
            for (const char c : value) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    throw ConfigError{"the service credential " + std::string(name) + " holds a control character"};
                }
            }
        } else if (info.st_size > 2 || !ReadCredential(path, name).empty()) {
            value = path;  // longer than the unit's stand-in: a certificate or key, used where it lies
        }
        if (value.empty()) continue;
        if (!field->empty()) throw ConfigError{std::string(name) + " is given both in the file and as a service credential"};
        *field = value;
    }
    CheckCredentials(credentials);
}

}  // namespace tx::publish
