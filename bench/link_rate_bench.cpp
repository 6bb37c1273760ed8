// Transactions per second of a read loop through QtComPort + SerialLink against txsim (no answer delay),
// beside a plain blocking read/write loop on the same pseudo-terminal doing the same reads. The Qt loop
// should reach at least 90% of the plain loop's rate.
//   bench_link_rate_bench [TRANSACTIONS_PER_ROUND]     (default 500)
// The two loops run in alternating short rounds, so that other work on the machine hits both alike; the
// rates shown are the best round of each, the ratio the median of the rounds' ratios.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "integration/txsim_process.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"

namespace {

using tx::kRequestBufferSize;

constexpr int kRounds = 15;
constexpr int kWarmUp = 200;
constexpr int kRegisterCount = 2;
constexpr int kAnswerTimeoutMs = 1000;  // the plain loop's guard against a lost answer

struct Request {
    bool IsRtu = false;
    int Address = 1;
    std::array<std::uint8_t, kRequestBufferSize> Frame{};
    int Length = 0;
    int AnswerLength = 0;
};

Request MakeRequest(bool isRtu, int address) {
    Request r;
    r.IsRtu = isRtu;
    r.Address = address;
    r.Length = tx::BuildRequest(isRtu, address, tx::kFunctionRead, 0x4700, kRegisterCount, r.Frame.data());
    r.AnswerLength = isRtu ? 2 * kRegisterCount + 5 : 4 * kRegisterCount + 11;
    return r;
}

// Runs n reads through the program's own port and link; returns transactions per second, or -1.
double QtLoopRate(const std::string& path, const Request& request, int n) {
    tx::QtComPort port(nullptr);
    port.SetDevicePath(path);
    tx::SystemClock clock;
    tx::SerialLink link(port, clock, tx::LinkTool::Monitor);
    tx::CommSettings settings;
    settings.IsRtu = request.IsRtu;
    settings.DataBits = request.IsRtu ? 8 : 7;
    settings.ParityCode = request.IsRtu ? 0 : 1;
    if (!link.Open(settings)) {
        std::fprintf(stderr, "bench: %s\n", link.ErrorText().c_str());
        return -1;
    }
    tx::SendOptions options;
    options.TimeoutTicks = tx::AnswerTimeoutTicks(tx::LinkTool::Monitor, request.IsRtu, 9600, tx::RequestKind::Read);
    options.ExpectedLength = request.AnswerLength;

    int done = 0;
    int failed = 0;
    QEventLoop loop;
    // As the monitor does: the next request leaves from the handler of the previous answer.
    link.SetAnswerHandler([&](const tx::LinkResult& result) {
        if (result.End != tx::LinkEnd::Complete || result.Count != request.AnswerLength) ++failed;
        if (++done == n) {
            loop.quit();
        } else {
            link.Send(request.Frame.data(), request.Length, options);
        }
    });
    QElapsedTimer timer;
    timer.start();
    link.Send(request.Frame.data(), request.Length, options);
    loop.exec();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    link.Close();
    if (failed > 0) {
        std::fprintf(stderr, "bench: %d of %d Qt transactions failed\n", failed, n);
        return -1;
    }
    return n / seconds;
}

bool ReadAnswer(int fd, const Request& request, std::array<std::uint8_t, tx::kReceiveBufferSize>& buffer) {
    int count = 0;
    while (count < request.AnswerLength) {
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, kAnswerTimeoutMs) <= 0) return false;
        const ssize_t got = ::read(fd, buffer.data() + count, buffer.size() - static_cast<std::size_t>(count));
        if (got <= 0) return false;
        count += static_cast<int>(got);
    }
    return request.IsRtu || buffer[static_cast<std::size_t>(count - 1)] == '\n';
}

// The same reads with blocking write, poll and read on the device; transactions per second, or -1.
double PlainLoopRate(const std::string& path, const Request& request, int n) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("bench: open");
        return -1;
    }
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    ::tcsetattr(fd, TCSANOW, &line);
    ::tcflush(fd, TCIOFLUSH);
    std::array<std::uint8_t, tx::kReceiveBufferSize> buffer{};
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        if (::write(fd, request.Frame.data(), static_cast<std::size_t>(request.Length)) != request.Length ||
            !ReadAnswer(fd, request, buffer)) {
            ++failed;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    if (failed > 0) {
        std::fprintf(stderr, "bench: %d of %d plain transactions failed\n", failed, n);
        return -1;
    }
    return n / seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    tx::testing::TxsimProcess sim({"addr=1,model=B", "addr=2,model=B,framing=rtu"});
    if (!sim.Ok()) {
        std::fprintf(stderr, "bench: txsim did not start: %s\n", sim.Errors().c_str());
        return 1;
    }
    std::printf("read of 2 registers at 0x4700, 9600 bit/s set on a pseudo-terminal, %d transactions x %d rounds\n",
                n, kRounds);
    std::printf("%-6s %14s %14s %8s\n", "", "best Qt port/s", "best plain/s", "ratio");
    bool ok = true;
    for (const bool isRtu : {false, true}) {
        const Request request = MakeRequest(isRtu, isRtu ? 2 : 1);
        if (QtLoopRate(sim.DevicePath(), request, kWarmUp) < 0 || PlainLoopRate(sim.DevicePath(), request, kWarmUp) < 0) {
            return 1;
        }
        std::vector<double> qt;
        std::vector<double> plain;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            qt.push_back(QtLoopRate(sim.DevicePath(), request, n));
            plain.push_back(PlainLoopRate(sim.DevicePath(), request, n));
            if (qt.back() < 0 || plain.back() < 0) return 1;
            ratios.push_back(qt.back() / plain.back());
        }
        const double ratio = Median(ratios);
        ok = ok && ratio >= 0.9;
        std::printf("%-6s %14.0f %14.0f %7.1f%%\n", isRtu ? "RTU" : "ASCII", *std::max_element(qt.begin(), qt.end()),
                    *std::max_element(plain.begin(), plain.end()), 100 * ratio);
    }
    std::printf("goal: the Qt port at least 90%% of the plain loop: %s\n", ok ? "met" : "NOT met");
    return 0;
}
