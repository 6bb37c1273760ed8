#include "core/tcp_address.h"

#include <algorithm>
namespace tx {

namespace {

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

bool IsIpv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

}  // namespace

bool IsTcpAddress(std::string_view text) { return text.starts_with(kTcpScheme); }

bool ParseTcpAddress(std::string_view text, TcpAddress& address, std::string& error) {
    if (!IsTcpAddress(text)) {
        error = "not of the form tcp://HOST:PORT";
        return false;
    }
    const std::string_view rest = text.substr(kTcpScheme.size());
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        error = "the TCP port is missing, for example tcp://192.168.1.50:4001";
        return false;
    }
    std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    bool hostOk = false;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        hostOk = std::all_of(host.begin(), host.end(), IsIpv6Char);
    } else {
        hostOk = !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), IsHostChar);
    }
    if (!hostOk) {
        error = "the host must be a name, an IPv4 address or an IPv6 address in brackets";
        return false;
    }
    int number = 0;
    // At most five digits keeps the number below 100000, so the int cannot overflow before the
    // range check; "0" and "65536" are refused there.
    const bool digits = !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (digits) {
        for (const char c : port) number = number * 10 + (c - '0');
    }
    if (!digits || number < 1 || number > 65535) {
        error = "the TCP port must be a number from 1 to 65535";
        return false;
    }
    address.Host = std::string(host);
    address.Port = number;
    return true;
}

}  // namespace tx
