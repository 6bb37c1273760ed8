// Transactions per second of a read loop through QtComPort + SerialLink against txsim (no answer delay),
// beside a plain blocking read/write loop on the same pseudo-terminal doing the same reads and, in RTU,
// libmodbus's RTU master (when the build found libmodbus). Goals: the Qt loop at least 95% of the plain
// loop and as fast as libmodbus, with at most 1.25 x the plain loop's CPU time per transaction.
//   bench_link_rate [TRANSACTIONS_PER_ROUND [DEVICE]]     (default 500)
// DEVICE: the pty of a txsim started beforehand with --device addr=1,model=B --device
// addr=2,model=B,framing=rtu. Without it the benchmark starts txsim itself, and the Qt event loop then
// also watches the three pipes of that child process, which a real program's loop does not have.
// The loops run in alternating short rounds, so that other work on the machine hits them alike; rates,
// ratios (each round's own) and the CPU time the client's own thread spent per transaction are the
// medians of the rounds.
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
#include <optional>
#include <string>
#include <vector>

#include "integration/txsim_process.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/monitor_link.h"

#ifdef TX_HAVE_LIBMODBUS
#include "libmodbus_loop.h"
#endif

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
    tx::SerialLink link(port, clock, tx::MonitorLinkPolicy());
    tx::CommSettings settings;
    settings.IsRtu = request.IsRtu;
    settings.DataBits = request.IsRtu ? 8 : 7;
    settings.ParityCode = request.IsRtu ? 0 : 1;
    if (!link.Open(settings)) {
        std::fprintf(stderr, "bench: %s\n", link.ErrorText().c_str());
        return {};
    }
    tx::SendOptions options;
    options.TimeoutTicks = tx::MonitorTimeoutTicks(request.IsRtu, 9600, tx::MonitorRequestKind::Read);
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

#ifdef TX_HAVE_LIBMODBUS
constexpr bool kHaveLibmodbus = true;

Measure LibmodbusLoop(const std::string& path, int address, int n) {
    Measure m;
    tx::bench::WithLibmodbusMaster(path, address, 0x4700, kRegisterCount, [&](const std::function<bool()>& read) {
        m = Timed(n, "libmodbus", [&] {
            int failed = 0;
            for (int i = 0; i < n; ++i) failed += read() ? 0 : 1;
            return failed;
        });
    });
    return m;
}
#else
constexpr bool kHaveLibmodbus = false;

Measure LibmodbusLoop(const std::string&, int, int) { return {}; }
#endif

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    std::optional<tx::testing::TxsimProcess> started;
    std::string device = argc > 2 ? argv[2] : "";
    if (device.empty()) {
        started.emplace(std::vector<std::string>{"addr=1,model=B", "addr=2,model=B,framing=rtu"});
        if (!started->Ok()) {
            std::fprintf(stderr, "bench: txsim did not start: %s\n", started->Errors().c_str());
            return 1;
        }
        device = started->DevicePath();
    }
    std::printf("read of 2 registers at 0x4700, 9600 bit/s set on a pseudo-terminal, %d transactions x %d rounds\n",
                n, kRounds);
    if (!kHaveLibmodbus) std::printf("built without libmodbus (libmodbus-dev): its loop is left out\n");
    std::printf("medians of the rounds; CPU in us per transaction\n");
    std::printf("%-6s %9s %9s %11s %10s %12s %7s %9s %11s\n", "", "Qt/s", "plain/s", "libmodbus/s", "Qt/plain",
                "Qt/libmodbus", "Qt CPU", "plain CPU", "libmod. CPU");
    bool met = true;
    for (const bool isRtu : {false, true}) {
        const int address = isRtu ? 2 : 1;
        const Request request = MakeRequest(isRtu, address);
        const bool withLibmodbus = isRtu && kHaveLibmodbus;
        if (!QtLoop(device, request, kWarmUp).Ok || !PlainLoop(device, request, kWarmUp).Ok ||
            (withLibmodbus && !LibmodbusLoop(device, address, kWarmUp).Ok)) {
            return 1;
        }
        std::vector<double> qtRates, plainRates, modbusRates, plainRatios, modbusRatios, qtCpu, plainCpu, modbusCpu;
        for (int round = 0; round < kRounds; ++round) {
            const Measure qt = QtLoop(device, request, n);
            const Measure plain = PlainLoop(device, request, n);
            if (!qt.Ok || !plain.Ok) return 1;
            qtRates.push_back(qt.Rate);
            plainRates.push_back(plain.Rate);
            plainRatios.push_back(qt.Rate / plain.Rate);
            qtCpu.push_back(qt.CpuUs);
            plainCpu.push_back(plain.CpuUs);
            if (!withLibmodbus) continue;
            const Measure modbus = LibmodbusLoop(device, address, n);
            if (!modbus.Ok) return 1;
            modbusRates.push_back(modbus.Rate);
            modbusRatios.push_back(qt.Rate / modbus.Rate);
            modbusCpu.push_back(modbus.CpuUs);
        }
        const double plainRatio = Median(plainRatios);
        const double cpuRatio = Median(qtCpu) / Median(plainCpu);
        met = met && plainRatio >= 0.95 && cpuRatio <= 1.25;
        std::printf("%-6s %9.0f %9.0f", isRtu ? "RTU" : "ASCII", Median(qtRates), Median(plainRates));
        if (withLibmodbus) {
            met = met && Median(modbusRatios) >= 1.0;
            std::printf(" %11.0f %9.1f%% %11.1f%%", Median(modbusRates), 100 * plainRatio,
                        100 * Median(modbusRatios));
        } else {
            std::printf(" %11s %9.1f%% %12s", "-", 100 * plainRatio, "-");
        }
        std::printf(" %7.1f %9.1f", Median(qtCpu), Median(plainCpu));
        if (withLibmodbus) {
            std::printf(" %11.1f\n", Median(modbusCpu));
        } else {
            std::printf(" %11s\n", "-");
        }
    }
    std::printf("goal: Qt >= 95%% of plain%s, Qt CPU <= 1.25 x plain CPU: %s\n",
                kHaveLibmodbus ? " and >= 100% of libmodbus (RTU)" : "", met ? "met" : "NOT met");
    return 0;
}
