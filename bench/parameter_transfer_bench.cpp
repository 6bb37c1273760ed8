// Time of a parameter upload and of a parameter download through the monitor engine, QtComPort and the
// parameter transfers against txsim (no answer delay) on a pseudo-terminal, beside the time of as many
// plain blocking read or write transactions on the same pty. The ratio transfer time / (transactions x
// one plain transaction) should stay at or below 1.15.
//   bench_parameter_transfer [ROUNDS]     (default 15)
// Rounds alternate transfer and plain loop, so that other work on the machine hits both alike; the ratio
// shown is the median of the rounds' ratios.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/access_registers.h"
#include "integration/txsim_process.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/monitor_engine.h"
#include "null_monitor_view.h"
#include "parameters/parameter_tool.h"

namespace {

constexpr int kAddress = 1;  // what NullView's spin edits hold
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kGiveUpMs = 60000;

double Now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class QuietPrompter : public tx::Prompter {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    bool ConfirmOkCancel(const std::string&, const std::string&) override { return true; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

struct TransferTime {
    bool Ok = false;
    double Seconds = 0;
    int Transactions = 0;
};

// The monitor engine on the pty with the device selected; once its first parameter block is in, one
// upload and then one download of what was uploaded, each timed from the menu entry to its last answer.
std::pair<TransferTime, TransferTime> TimeTransfers(const std::string& path) {
    tx::AppState state;
    state.CommSettings.IsRtu = true;
    state.CommSettings.DataBits = 8;
    state.CommSettings.ParityCode = 0;
    tx::SystemClock clock;
    tx::QtComPort port(nullptr);
    port.SetDevicePath(path);
    tx::bench::NullView view;  // its spin edits all hold address 1
    tx::MonitorEngine engine(port, clock, state, view);
    QuietPrompter prompter;
    tx::NoFileChooser files;
    tx::ParameterTool tool(engine, view, prompter, files);
    tx::ParameterTransfer& transfers = tool.Transfer();

    enum class Phase { Waiting, Upload, Download, Done };
    Phase phase = Phase::Waiting;
    TransferTime upload, download;
    double started = 0;
    int count = 0;
    tx::MonitorState& s = engine.State();
    QEventLoop loop;
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    engine.SetTransactionObserver([&](const tx::TransactionReport& report) {
        if (phase == Phase::Waiting) {
            if (!s.ParameterPanelShown) return;
            phase = Phase::Upload;
            count = 0;
            started = Now();
            transfers.UPLOAD1Click();
            return;
        }
        ++count;
        if (!report.Good) return;
        if (phase == Phase::Upload && !s.UploadRunning && !s.UploadRequested) {
            upload = {s.UploadCount == tx::kStreamAnswers, Now() - started, count};
            phase = Phase::Download;
            count = 0;
            started = Now();
            transfers.DOWNLOAD1Click(false);
        } else if (phase == Phase::Download && !s.DownloadRunning) {
            download = {true, Now() - started, count};
            phase = Phase::Done;
            engine.StopMonitor();
            loop.quit();
        }
    });
    engine.ResetMonitor();
    engine.ToggleSlot(0);
    loop.exec();
    engine.StopMonitor();
    return {upload, download};
}

bool ReadAnswer(int fd, int length) {
    std::array<std::uint8_t, tx::kReceiveBufferSize> buffer{};
    int count = 0;
    while (count < length) {
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, kAnswerTimeoutMs) <= 0) return false;
        const ssize_t got = ::read(fd, buffer.data() + count, buffer.size() - static_cast<std::size_t>(count));
        if (got <= 0) return false;
        count += static_cast<int>(got);
    }
    return true;
}

// Seconds per plain transaction: n times the same request with blocking write, poll and read.
double PlainTransaction(const std::string& path, int function, int reg, int value, int n) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(fd, TCSANOW, &line);
    ::tcflush(fd, TCIOFLUSH);
    std::array<std::uint8_t, tx::kRequestBufferSize> frame{};
    const int length = tx::BuildRequest(true, kAddress, function, reg, value, frame.data());
    const int answer = function == tx::kFunctionRead ? 2 * value + 5 : 8;
    const double started = Now();
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        ok = ::write(fd, frame.data(), static_cast<std::size_t>(length)) == length && ReadAnswer(fd, answer);
    }
    const double seconds = (Now() - started) / n;
    ::close(fd);
    return ok ? seconds : 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    tx::testing::TxsimProcess sim({"addr=1,model=B,framing=rtu"});
    if (!sim.Ok()) {
        std::fprintf(stderr, "bench: txsim did not start: %s\n", sim.Errors().c_str());
        return 1;
    }
    std::vector<double> uploadRatios, downloadRatios;
    double uploadSeconds = 0, downloadSeconds = 0;
    int uploadCount = 0, downloadCount = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto [upload, download] = TimeTransfers(sim.DevicePath());
        const double read = PlainTransaction(sim.DevicePath(), tx::kFunctionRead, 0x474C, 1, upload.Transactions);
        const double write = PlainTransaction(sim.DevicePath(), tx::kFunctionWrite, 0x4701, 1000, download.Transactions);
        if (!upload.Ok || !download.Ok || read <= 0 || write <= 0) {
            std::fprintf(stderr, "bench: a transfer or the plain loop failed\n");
            return 1;
        }
        uploadRatios.push_back(upload.Seconds / (upload.Transactions * read));
        downloadRatios.push_back(download.Seconds / (download.Transactions * write));
        uploadSeconds = upload.Seconds;
        downloadSeconds = download.Seconds;
        uploadCount = upload.Transactions;
        downloadCount = download.Transactions;
    }
    const double up = Median(uploadRatios);
    const double down = Median(downloadRatios);
    std::printf("model B, RTU, pseudo-terminal, txsim without delay, %d rounds\n", rounds);
    std::printf("upload:   %d transactions in %.3f s, ratio to plain reads  %.3f\n", uploadCount, uploadSeconds, up);
    std::printf("download: %d transactions in %.3f s, ratio to plain writes %.3f\n", downloadCount, downloadSeconds,
                down);
    std::printf("goal: both ratios at most 1.15: %s\n", up <= 1.15 && down <= 1.15 ? "met" : "NOT met");
    return 0;
}
