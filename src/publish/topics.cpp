/*
 * Derives the publisher's default topic prefix and client id from the host and port, and checks
 * operator-given ids and prefixes. It also maps an incoming sv/set topic back to its controller
 * address, accepting only the exact text Topics::SvSet would write.
 */
#include "publish/topics.h"

namespace tx::publish {

namespace {

std::string Safe(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = byte > 0x20 && byte < 0x7F && c != '+' && c != '#' && c != '/';
        out += plain ? c : '_';
    }
    // An empty result would leave an empty topic level, so it becomes "_".
    return out.empty() ? "_" : out;
}

}  // namespace

std::string DefaultPrefix(std::string_view hostName, std::string_view portPath) {
    std::string_view port = portPath;
    std::string name;
    constexpr std::string_view kTcp = "tcp://";
    if (port.substr(0, kTcp.size()) == kTcp) {
        name = std::string(port.substr(kTcp.size()));
        for (char& c : name) {
            if (c == ':') c = '_';
        }
    } else {
        while (!port.empty() && port.back() == '/') port.remove_suffix(1);
        const std::size_t slash = port.rfind('/');
        name = std::string(slash == std::string_view::npos ? port : port.substr(slash + 1));
    }
    return "tx/" + Safe(hostName) + "/" + Safe(name);
}

std::string DefaultClientId(std::string_view hostName, std::string_view portPath, std::string_view prefix) {
    std::string id = "txcli-publish:" + std::string(hostName) + ":" + std::string(portPath) + ":" + std::string(prefix);
    for (char& c : id) {
        const auto byte = static_cast<unsigned char>(c);
        // Only the characters are made to fit ValidClientId; the length is not capped here.
        if (byte <= 0x20 || byte >= 0x7F) c = '_';
    }
    return id;
}

bool ValidClientId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

bool ValidPrefix(std::string_view prefix) {
    if (prefix.empty() || prefix.front() == '/' || prefix.back() == '/') return false;
    for (const char c : prefix) {
        if (c == '+' || c == '#' || c == '\0') return false;
    }
    return true;
}

std::optional<int> Topics::SvSetAddress(std::string_view topic) const {
    constexpr std::string_view kTail = "/sv/set";
    if (topic.size() <= prefix_.size() + 1 + kTail.size()) return std::nullopt;
    if (topic.substr(0, prefix_.size()) != prefix_ || topic[prefix_.size()] != '/') return std::nullopt;
    if (topic.substr(topic.size() - kTail.size()) != kTail) return std::nullopt;
    const std::string_view digits = topic.substr(prefix_.size() + 1, topic.size() - prefix_.size() - 1 - kTail.size());
    // Allowing at most three digits and no leading zero keeps the number small and refuses "012"
    // and "0", so only the text SvSet writes for 1 to 247 maps back. For example, prefix "tx/h/p"
    // with "tx/h/p/12/sv/set" gives 12.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0') return std::nullopt;
    int address = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        address = address * 10 + (c - '0');
    }
    if (address < 1 || address > 247) return std::nullopt;
    return address;
}

}  // namespace tx::publish
