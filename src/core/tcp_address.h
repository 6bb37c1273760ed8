#pragma once
// The address of a serial device server reached by raw TCP: "tcp://HOST:PORT". It stands wherever a serial
// device path may stand (txcli --port, txutil --port COMn=...); the port then connects instead of opening a
// device.
#include <string>
#include <string_view>

namespace tx {

inline constexpr std::string_view kTcpScheme = "tcp://";

struct TcpAddress {
    std::string Host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    int Port = 0;      // 1 to 65535
};

// True when text names a TCP address at all (it begins with tcp://), well formed or not.
bool IsTcpAddress(std::string_view text);

// Parses "tcp://HOST:PORT" (HOST letters, digits, '.', '-' and '_', or an IPv6 address in brackets). On
// failure error says why in a few words, without the text itself (the caller quotes it as it was given).
bool ParseTcpAddress(std::string_view text, TcpAddress& address, std::string& error);

}  // namespace tx
