// Transactions per second of a read loop through QtComPort + SerialLink against txsim (no answer delay),
// beside a plain blocking read/write loop on the same pseudo-terminal doing the same reads. The Qt loop
// should reach at least 90% of the plain loop's rate.
//   bench_link_rate_bench [TRANSACTIONS_PER_ROUND]     (default 500)
// The two loops run in alternating short rounds, so that other work on the machine hits both alike; the
// rates shown are the best round of each, the ratio the median of the rounds' ratios, and the CPU time
// the client's own thread spent per transaction (median).
#include <QCoreApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "integration/txsim_process.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"

namespace {

constexpr int kRounds = 15;
constexpr int kWarmUp = 200;
constexpr int kRegisterCount = 2;
constexpr int kAnswerTimeoutMs = 1000;  // the plain loop's guard against a lost answer

struct Request {
    bool IsRtu = false;
    std::array<std::uint8_t, tx::kRequestBufferSize> Frame{};
    int Length = 0;
    int AnswerLength = 0;
};

Request MakeRequest(bool isRtu, int address) {
    Request r;
    r.IsRtu = isRtu;
    r.Length = tx::BuildRequest(isRtu, address, tx::kFunctionRead, 0x4700, kRegisterCount, r.Frame.data());
    r.AnswerLength = isRtu ? 2 * kRegisterCount + 5 : 4 * kRegisterCount + 11;
    return r;
}

struct Measure {
    bool Ok = false;
    double Rate = 0;     // transactions per second
    double CpuUs = 0;    // CPU time of this thread per transaction, microseconds
};

double Now(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Times n transactions run by `loop`, which returns how many of them failed.
Measure Timed(int n, const char* what, const std::function<int()>& loop) {
    const double wall = Now(CLOCK_MONOTONIC);
    const double cpu = Now(CLOCK_THREAD_CPUTIME_ID);
    const int failed = loop();
    Measure m;
    m.Rate = n / (Now(CLOCK_MONOTONIC) - wall);
    m.CpuUs = (Now(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1e6 / n;
    m.Ok = failed == 0;
    if (!m.Ok) std::fprintf(stderr, "bench: %d of %d %s transactions failed\n", failed, n, what);
    return m;
}

// n reads through the program's own port and link, the next request leaving from the handler of the
// previous answer, as the monitor does.
Measure QtLoop(const std::string& path, const Request& request, int n) {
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
        return {};
    }
    tx::SendOptions options;
    options.TimeoutTicks = tx::AnswerTimeoutTicks(tx::LinkTool::Monitor, request.IsRtu, 9600, tx::RequestKind::Read);
    options.ExpectedLength = request.AnswerLength;
    return Timed(n, "Qt", [&] {
        int done = 0;
        int failed = 0;
        QEventLoop loop;
        link.SetAnswerHandler([&](const tx::LinkResult& result) {
            if (result.End != tx::LinkEnd::Complete || result.Count != request.AnswerLength) ++failed;
            if (++done == n) {
                loop.quit();
            } else {
                link.Send(request.Frame.data(), request.Length, options);
            }
        });
        link.Send(request.Frame.data(), request.Length, options);
        loop.exec();
        return failed;
    });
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

// The same reads with blocking write, poll and read on the device.
Measure PlainLoop(const std::string& path, const Request& request, int n) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("bench: open");
        return {};
    }
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    ::tcsetattr(fd, TCSANOW, &line);
    ::tcflush(fd, TCIOFLUSH);
    std::array<std::uint8_t, tx::kReceiveBufferSize> buffer{};
    const Measure m = Timed(n, "plain", [&] {
        int failed = 0;
        for (int i = 0; i < n; ++i) {
            if (::write(fd, request.Frame.data(), static_cast<std::size_t>(request.Length)) != request.Length ||
                !ReadAnswer(fd, request, buffer)) {
                ++failed;
            }
        }
        return failed;
    });
    ::close(fd);
    return m;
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
    std::printf("%-6s %15s %15s %8s %13s %13s\n", "", "best Qt port/s", "best plain/s", "ratio", "Qt CPU us/tx",
                "plain CPU us/tx");
    bool met = true;
    for (const bool isRtu : {false, true}) {
        const Request request = MakeRequest(isRtu, isRtu ? 2 : 1);
        if (!QtLoop(sim.DevicePath(), request, kWarmUp).Ok || !PlainLoop(sim.DevicePath(), request, kWarmUp).Ok) {
            return 1;
        }
        std::vector<double> qtRates, plainRates, ratios, qtCpu, plainCpu;
        for (int round = 0; round < kRounds; ++round) {
            const Measure qt = QtLoop(sim.DevicePath(), request, n);
            const Measure plain = PlainLoop(sim.DevicePath(), request, n);
            if (!qt.Ok || !plain.Ok) return 1;
            qtRates.push_back(qt.Rate);
            plainRates.push_back(plain.Rate);
            ratios.push_back(qt.Rate / plain.Rate);
            qtCpu.push_back(qt.CpuUs);
            plainCpu.push_back(plain.CpuUs);
        }
        const double ratio = Median(ratios);
        met = met && ratio >= 0.9;
        std::printf("%-6s %15.0f %15.0f %7.1f%% %13.1f %13.1f\n", isRtu ? "RTU" : "ASCII",
                    *std::max_element(qtRates.begin(), qtRates.end()),
                    *std::max_element(plainRates.begin(), plainRates.end()), 100 * ratio, Median(qtCpu),
                    Median(plainCpu));
    }
    std::printf("goal: the Qt port at least 90%% of the plain loop: %s\n", met ? "met" : "NOT met");
    return 0;
}
