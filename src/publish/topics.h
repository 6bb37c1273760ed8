#pragma once
// The publisher's topic names under its prefix:
//   PREFIX/online               "online" (retained) while the publisher runs, "offline" as its last will
//   PREFIX/A/state              the state of the controller at address A, as JSON
//   PREFIX/A/online             retained: is the controller answering, and why not
//   PREFIX/A/sv/set             subscribed only for the addresses writes are allowed to
//   PREFIX/A/sv/result          the end of each write
#include <optional>
#include <string>
#include <string_view>

namespace tx::publish {

// tx/<host>/<port name>: the port's last path element ("ttyUSB0"), or HOST_PORT of a tcp:// address. The
// characters MQTT gives a meaning in a topic ('+', '#', '/') and any other outside printable ASCII become '_'.
std::string DefaultPrefix(std::string_view hostName, std::string_view portPath);

// The publisher's default MQTT client id: txcli-publish:<host>:<port path>:<prefix>, the same at every start
// and different for every other bus or prefix of the host, so two publishers never take each other's
// connection over.
std::string DefaultClientId(std::string_view hostName, std::string_view portPath, std::string_view prefix);

// 1 to 128 bytes of printable ASCII without blanks.
bool ValidClientId(std::string_view id);

// An empty text, or one with a wildcard or a NUL, or one that begins or ends with '/', is no prefix.
bool ValidPrefix(std::string_view prefix);

class Topics {
public:
    explicit Topics(std::string prefix) : prefix_(std::move(prefix)) {}

    const std::string& Prefix() const { return prefix_; }
    std::string BusOnline() const { return prefix_ + "/online"; }
    std::string State(int address) const { return Under(address) + "/state"; }
    std::string Online(int address) const { return Under(address) + "/online"; }
    std::string SvSet(int address) const { return Under(address) + "/sv/set"; }
    std::string SvResult(int address) const { return Under(address) + "/sv/result"; }

    // The address of a PREFIX/A/sv/set topic as SvSet writes it; nothing for any other topic.
    std::optional<int> SvSetAddress(std::string_view topic) const;

private:
    std::string Under(int address) const { return prefix_ + "/" + std::to_string(address); }

    std::string prefix_;
};

}  // namespace tx::publish
