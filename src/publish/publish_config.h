#pragma once
// The publisher's configuration file: one "key = value" a line; '#' starts a comment, at the start of a
// line or after a blank behind a value ("every = 10  # seconds"). The broker's
// user, password and TLS files are taken only from here (never from the command line or the environment);
// every other key is a command-line option without its dashes ("port = /dev/ttyUSB0", "address = 2",
// "rtu =" for a flag), so a service needs nothing but --config.
#include <string>
#include <string_view>
#include <vector>

namespace tx::publish {

struct BrokerCredentials {
    std::string User;
    std::string Password;
    std::string CaFile;    // TLS is on when CaFile or CaPath is given
    std::string CaPath;
    std::string CertFile;  // the client's own certificate and key, both or neither
    std::string KeyFile;

    bool Tls() const { return !CaFile.empty() || !CaPath.empty(); }
};

// One option line: "port = /dev/ttyUSB0" is {line, "port", "/dev/ttyUSB0"}; "rtu =" has an empty value.
struct ConfigOption {
    int Line = 0;
    std::string Key;
    std::string Value;

    friend bool operator==(const ConfigOption&, const ConfigOption&) = default;
};

struct PublishConfig {
    BrokerCredentials Credentials;
    std::vector<ConfigOption> Options;  // in the file's order
};

// Every problem is a ConfigError naming the line.
struct ConfigError {
    std::string Text;
};

PublishConfig ParseConfig(std::string_view text);

// The credentials' own rules (certificate and key together, TLS for a certificate, a user for a password);
// a ConfigError for the first one broken. ParseConfig applies them, and so does whatever adds credentials.
void CheckCredentials(const BrokerCredentials& credentials);

// What was read of a configuration file, and whether users other than its owner and group may read it.
struct ConfigFile {
    std::string Text;
    bool WorldReadable = false;
};

// Reads at most 64 KiB; a ConfigError when the file cannot be read, is no regular file or is longer.
ConfigFile ReadConfigFile(const std::string& path);

}  // namespace tx::publish
