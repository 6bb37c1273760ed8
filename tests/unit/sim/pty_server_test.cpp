// The pseudo-terminal server with a plain POSIX client on the slave side.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "sim/pty_server.h"
#include "sim_test_support.h"

namespace tx::sim::testing {
namespace {

std::vector<DeviceSpec> Devices(const std::vector<std::string>& texts) {
    std::vector<DeviceSpec> devices;
    for (const std::string& text : texts) {
        DeviceSpec spec;
        std::string error;
        EXPECT_TRUE(ParseDeviceSpec(text, spec, error)) << error;
        devices.push_back(spec);
    }
    return devices;
}

class PtyClient {
public:
    explicit PtyClient(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~PtyClient() {
        if (fd_ >= 0) close(fd_);
    }
    bool Open() const { return fd_ >= 0; }

    bool SetBaud(speed_t speed) {
        termios line{};
        if (tcgetattr(fd_, &line) != 0) return false;
        cfmakeraw(&line);
        cfsetispeed(&line, speed);
        cfsetospeed(&line, speed);
        return tcsetattr(fd_, TCSANOW, &line) == 0;
    }

    // Writes the request and reads until `expected` bytes arrived or timeoutMs of silence.
    Bytes Transact(const Bytes& request, std::size_t expected, int timeoutMs) {
        if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return {};
        Bytes answer;
        std::uint8_t buffer[256];
        while (answer.size() < expected) {
            pollfd in{fd_, POLLIN, 0};
            if (poll(&in, 1, timeoutMs) <= 0) break;
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            answer.insert(answer.end(), buffer, buffer + n);
        }
        return answer;
    }

private:
    int fd_;
};

TEST(PtyServer, ServesControllersToAPosixClient) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
        ("txsim_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "bus").string();

    PtyServer server(Devices({"addr=1,model=B", "addr=2,model=C,framing=rtu,baud=19200,delay=5"}),
                     kDefaultUnlockCode, link);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    EXPECT_EQ(server.DevicePath(), link);
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), server.SlavePath());

    {
        PtyClient client(link);
        ASSERT_TRUE(client.Open());
        ASSERT_TRUE(client.SetBaud(B9600));
        const Bytes ascii = client.Transact(Request(false, 1, 3, 0x4701, 1), 15, 2000);
        EXPECT_EQ(Unframe(ascii, false), (Bytes{1, 3, 2, 0x03, 0xE8}));
        EXPECT_TRUE(client.Transact(Request(true, 2, 0x67, 0x0012, 3), 11, 150).empty()) << "wrong baud: silent";

        ASSERT_TRUE(client.SetBaud(B19200));
        const Bytes rtu = client.Transact(Request(true, 2, 0x67, 0x0012, 3), 11, 2000);
        EXPECT_EQ(Unframe(rtu, true), (Bytes{2, 0x67, 6, 0, 2, 0, 2, 0x02, 0x00}));
    }
    {
        PtyClient again(link);  // a second client after the first has gone
        ASSERT_TRUE(again.SetBaud(B9600));
        EXPECT_EQ(Unframe(again.Transact(Request(false, 1, 3, 0x4701, 1), 15, 2000), false),
                  (Bytes{1, 3, 2, 0x03, 0xE8}));
    }
    server.Stop();
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the link goes with the server";

    // A link path taken by another kind of file is never replaced.
    { std::FILE* f = std::fopen(link.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    PtyServer refused(Devices({"addr=1"}), kDefaultUnlockCode, link);
    EXPECT_FALSE(refused.Start(error));
    EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(link));
    std::filesystem::remove_all(dir);
}

// A client killed while it had the line leaves its settings and its exclusive use behind (an ordinary user's
// next open then fails as busy, and a 7E1 open as "Invalid argument"): once the last client has gone, the
// server makes the line as the first client found it.
TEST(PtyServer, LineIsMadeFreshWhenTheLastClientGoes) {
    PtyServer server(Devices({"addr=1"}), kDefaultUnlockCode);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const int killed = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(killed, 0);
    termios fresh{};
    ASSERT_EQ(tcgetattr(killed, &fresh), 0);  // as the server set it up
    ASSERT_EQ(ioctl(killed, TIOCEXCL), 0);
    termios left = fresh;
    left.c_iflag |= IGNPAR;
    left.c_cflag |= CLOCAL;
    left.c_cc[VMIN] = 0;
    cfsetispeed(&left, B19200);
    cfsetospeed(&left, B19200);
    ASSERT_EQ(tcsetattr(killed, TCSANOW, &left), 0);

    int exclusive = 0;
    termios now{};
    auto isFresh = [&](int fd) {
        return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive == 0 && tcgetattr(fd, &now) == 0 &&
               now.c_iflag == fresh.c_iflag && now.c_cflag == fresh.c_cflag && now.c_lflag == fresh.c_lflag &&
               now.c_cc[VMIN] == fresh.c_cc[VMIN];
    };
    const int other = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY);  // root may, despite TIOCEXCL
    ASSERT_GE(other, 0);
    close(killed);  // as a kill closes its files; another client is still there: nothing is reset under it
    poll(nullptr, 0, 50);
    EXPECT_FALSE(isFresh(other));
    close(other);  // now the last one goes

    // The server does it on its own thread: looked at (each look a client of its own) for a few seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool reset = false;
    while (!reset && std::chrono::steady_clock::now() < deadline) {
        const int look = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(look, 0);
        reset = isFresh(look);
        close(look);
        if (!reset) poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(reset);
    server.Stop();
}

}  // namespace
}  // namespace tx::sim::testing
