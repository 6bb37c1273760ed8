#include "core/tcp_address.h"

#include <gtest/gtest.h>

namespace tx {
namespace {

TEST(TcpAddress, TakesHostAndPortOfEveryForm) {
    struct Case {
        const char* Text;
        const char* Host;
        int Port;
    };
    // A bracketed IPv6 host comes back without its brackets, and 65535 is accepted as the top
    // port.
    for (const Case& c : {Case{"tcp://127.0.0.1:5020", "127.0.0.1", 5020}, Case{"tcp://moxa-3.plant:4001", "moxa-3.plant", 4001},
                          Case{"tcp://[fe80::1]:1", "fe80::1", 1}, Case{"tcp://h:65535", "h", 65535}}) {
        TcpAddress address;
        std::string error;
        ASSERT_TRUE(ParseTcpAddress(c.Text, address, error)) << c.Text << ": " << error;
        EXPECT_EQ(address.Host, c.Host);
        EXPECT_EQ(address.Port, c.Port);
    }
}

TEST(TcpAddress, RefusesWithOneLine) {
    // Port 0, port 99999 and trailing letters in the port are all refused. So are an empty host, a
    // space or control byte in the host, an unclosed bracket, another scheme and a device path.
    for (const char* text : {"tcp://", "tcp://host", "tcp://host:", "tcp://host:0", "tcp://host:99999",
                             "tcp://host:80x", "tcp://:80", "tcp://ho st:80", "tcp://h\x1b[2J:80", "tcp://[::1:80",
                             "udp://host:80", "/dev/ttyUSB0"}) {
        TcpAddress address;
        std::string error;
        EXPECT_FALSE(ParseTcpAddress(text, address, error)) << text;
        EXPECT_FALSE(error.empty());
        // The error text must not carry the escape byte taken from the input, even though it
        // describes that input.
        EXPECT_EQ(error.find('\x1b'), std::string::npos);
    }
    EXPECT_TRUE(IsTcpAddress("tcp://anything"));
    EXPECT_FALSE(IsTcpAddress("/dev/tcp://x"));
}

}  // namespace
}  // namespace tx
