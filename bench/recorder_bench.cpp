// The recorder's figures:
//  - the chart on the Qt image canvas: a full redraw of 720 columns x 10 channels (FullRedraw and the 720
//    steps of RedrawAll; goal <= 2 ms median) and one DrawStep of ten channels (goal <= 50 us median);
//  - a sweep of ten RTU channels against txsim (no delay) through the program's Qt serial port, the link
//    and the engine with its timer-kept 20 ms gap, as the ratio of its time to ten times (20 ms + one plain
//    blocking read transaction on the same pty) (goal <= 1.10).
//   bench_recorder [SWEEPS]     (default 30)
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "integration/txsim_process.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "recorder/recorder_engine.h"
#include "core/qt/image_canvas.h"
#include "recorder/recorder_link.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 808;
constexpr int kChartRounds = 200;
constexpr int kPlainTransactions = 200;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window's controls as far as the chart and the engine need them; the timers are Qt timers.
class BenchView : public tx::RecorderView {
public:
    std::function<void()> SampleDone;
    QTimer Gap;
    QImage Image;
    QFont Font;

    BenchView() {
        Gap.setSingleShot(true);
        Gap.setTimerType(Qt::PreciseTimer);
    }
    std::string MaxScaleText() override { return "100"; }
    std::string MinScaleText() override { return "0"; }
    void ShowScaleRange(std::int32_t, std::int32_t) override {}
    void ShowAutoMode() override {}
    void ShowValueBox(int, const std::string&) override {}
    void ShowTimeLabel(const std::string&) override {}
    int AddressBoxValue(int channel) override { return channel + 1; }
    int SampleTimeValue() override { return 1; }
    void SetAddressBoxColour(int, tx::Rgb) override {}
    void ShowRunControls(const tx::RunControls&) override {}
    void ShowCounter(const std::string&) override {
        if (SampleDone) SampleDone();
    }
    void ShowStatus(const std::string& text) override {
        if (!text.empty()) std::fprintf(stderr, "bench: %s\n", text.c_str());
    }
    void ShowPortError(const std::string& text) override { std::fprintf(stderr, "bench: %s\n", text.c_str()); }
    void DrawChart(const std::function<void(tx::Canvas&)>& draw) override {
        tx::ImageCanvas canvas(Image, Font);
        draw(canvas);
    }
    void StartSamplingTimer(int) override {}
    void StopSamplingTimer() override {}
    void ScheduleGapEnd(int ms) override { Gap.start(ms); }
    void CancelGapEnd() override { Gap.stop(); }
};

void BenchChart() {
    tx::RecorderData data;
    BenchView view;
    tx::RecorderChart chart(data, view);
    chart.SetWidth(kWidth);
    view.Image = QImage(chart.Geometry().PaintWidth, chart.Geometry().PaintHeight, QImage::Format_RGB32);
    for (int c = 0; c < tx::kRecorderChannels; ++c) data.Channels[static_cast<std::size_t>(c)].Address = 1;
    data.State.AnyChannelShown = true;
    // 1000 samples of ten wandering values, so lines cross the whole height.
    for (int n = 0; n < 1000; ++n) {
        data.State.SampleCount = n;
        for (int c = 0; c < tx::kRecorderChannels; ++c) chart.StoreValue(c, 200 + (n * (c + 3)) % 400 - 20 * c);
        data.Chart.Times[static_cast<std::size_t>(tx::ChartSlot(n))] = {12, 0, 0, 0};
    }
    const std::int32_t last = 999;
    std::vector<double> full, scroll, plain;
    for (int round = 0; round < kChartRounds; ++round) {
        tx::ImageCanvas canvas(view.Image, view.Font);
        const auto t0 = Clock::now();
        chart.RedrawAll(last, canvas);
        const auto t1 = Clock::now();
        chart.DrawStep(last - 1, canvas);  // the plot is full: the step scrolls it by one pixel
        const auto t2 = Clock::now();
        data.Chart.DrawX = 100;
        chart.DrawStep(last - 1, canvas);  // a step into a plot not yet full
        const auto t3 = Clock::now();
        full.push_back(Ms(t1 - t0));
        scroll.push_back(Ms(t2 - t1) * 1000);
        plain.push_back(Ms(t3 - t2) * 1000);
    }
    auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double fullMs = Median(full);
    const double scrollUs = Median(scroll);
    std::printf("chart, W = %d, 10 channels, Qt image canvas (%d rounds)\n", kWidth, kChartRounds);
    std::printf("  RedrawAll of 720 columns      median %7.2f ms  best %7.2f ms  goal <= 2 ms: %s\n", fullMs,
                best(full), fullMs <= 2.0 ? "met" : "NOT met");
    std::printf("  DrawStep with the scroll      median %7.1f us  best %7.1f us  goal <= 50 us: %s\n", scrollUs,
                best(scroll), scrollUs <= 50.0 ? "met" : "NOT met");
    std::printf("  DrawStep before the plot is full  median %.1f us  best %.1f us\n", Median(plain), best(plain));
}

// One RTU read of two registers from address 1 with blocking write, poll and read; median ms.
double PlainTransactionMs(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    ::tcsetattr(fd, TCSANOW, &line);
    ::tcflush(fd, TCIOFLUSH);
    std::uint8_t request[tx::kRequestBufferSize];
    const int length = tx::BuildRequest(true, 1, tx::kFunctionRead, tx::kRecorderValueRegister, 2, request);
    std::vector<double> times;
    for (int i = 0; i < kPlainTransactions; ++i) {
        const auto t0 = Clock::now();
        if (::write(fd, request, static_cast<std::size_t>(length)) != length) break;
        std::uint8_t buffer[tx::kReceiveBufferSize];
        int count = 0;
        while (count < 9) {
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, 1000) <= 0) break;
            const ssize_t got = ::read(fd, buffer + count, sizeof(buffer) - static_cast<std::size_t>(count));
            if (got <= 0) break;
            count += static_cast<int>(got);
        }
        if (count < 9) break;
        times.push_back(Ms(Clock::now() - t0));
    }
    ::close(fd);
    return times.size() == kPlainTransactions ? Median(times) : -1;
}

int BenchSweep(int sweeps) {
    std::vector<std::string> devices;
    for (int a = 1; a <= tx::kRecorderChannels; ++a) devices.push_back("addr=" + std::to_string(a) + ",framing=rtu");
    tx::testing::TxsimProcess sim(devices);
    if (!sim.Ok()) {
        std::fprintf(stderr, "bench: txsim did not start: %s\n", sim.Errors().c_str());
        return 1;
    }
    const double plainMs = PlainTransactionMs(sim.DevicePath());
    if (plainMs < 0) {
        std::fprintf(stderr, "bench: the plain transaction failed\n");
        return 1;
    }

    tx::QtComPort port(nullptr);
    port.SetDevicePath(sim.DevicePath());
    tx::SystemClock clock;
    tx::SerialLink link(port, clock, tx::RecorderLinkPolicy());
    tx::CommSettings settings;
    settings.IsRtu = true;
    settings.DataBits = 8;
    settings.ParityCode = 0;
    auto data = std::make_unique<tx::RecorderData>();
    BenchView view;
    view.Image = QImage(800, 400, QImage::Format_RGB32);
    tx::RecorderEngine engine(*data, link, clock, settings, view);
    link.SetAnswerHandler([&](const tx::LinkResult& result) { engine.AnswerHandler(result); });
    QObject::connect(&view.Gap, &QTimer::timeout, [&] { engine.GapElapsed(); });
    engine.FormShow(kWidth);

    std::vector<double> times;
    QEventLoop loop;
    Clock::time_point began;
    int done = -1;  // the sample of the start is a warm-up
    view.SampleDone = [&] {
        if (data->State.SampleCount == 0) return;  // the counter reset at the start
        if (done >= 0) times.push_back(Ms(Clock::now() - began));
        if (++done == sweeps) {
            loop.quit();
            return;
        }
        // The next sweep at once, as the sampling timer would begin it.
        QTimer::singleShot(0, [&] {
            began = Clock::now();
            engine.Timer1Timer();
        });
    };
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(120000);
    engine.StartBtClick();
    loop.exec();
    engine.FormClose();
    if (static_cast<int>(times.size()) < sweeps) {
        std::fprintf(stderr, "bench: only %zu of %d sweeps completed\n", times.size(), sweeps);
        return 1;
    }
    const double sweepMs = Median(times);
    const double reference = tx::kRecorderChannels * (tx::kRtuGapMs + plainMs);
    const double ratio = sweepMs / reference;
    std::printf("sweep of 10 RTU channels against txsim (no delay, pty), %d sweeps\n", sweeps);
    std::printf("  plain transaction median %.3f ms; sweep median %.2f ms; 10 x (20 ms + plain) = %.2f ms\n",
                plainMs, sweepMs, reference);
    std::printf("  ratio %.3f   goal <= 1.10: %s\n", ratio, ratio <= 1.10 ? "met" : "NOT met");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int sweeps = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    BenchChart();
    return BenchSweep(sweeps);
}
