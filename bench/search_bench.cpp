// Probes per second of the automatic search through QtComPort and the protocol dialog's transaction, against
// txsim on a pseudo-terminal: over a silent line (no controller in the range) and over a line with one
// controller that answers at every probe of its address. A silent probe lasts its 2-tick time-out (the port
// aims at the middle of the 110-165 ms window, 138 ms), so that is the bound; the projected full search of
// 22 230 probes is compared with the dialog's own estimate (183 ms a probe, about 68 minutes).
//   bench_search [ADDRESSES]     (default 64: addresses 1 to ADDRESSES, 9600 8N1 fixed, ASCII and RTU)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "integration/txsim_process.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "protocol/auto_detect.h"
#include "protocol/protocol_link.h"

namespace {

constexpr int kFullSearchProbes = 22230;
constexpr double kEstimateMsPerProbe = 183;
constexpr double kTimeoutBoundMs = 2 * tx::kTickMs + (tx::kTickMs + 1) / 2;

struct QuitWhenDone : tx::SearchView {
    explicit QuitWhenDone(QEventLoop& loop) : loop_(loop) {}
    void ShowStatus(const std::string&) override {}
    void ShowProgress(int, int) override {}
    void ShowEstimate(const std::string&) override {}
    void ShowSearching(bool searching) override {
        if (!searching) loop_.quit();
    }
    void EnableSet(bool) override {}
    void ClearResults() override {}
    void ShowFound(int, const std::string&, const std::string&) override { ++Found; }
    int Found = 0;

private:
    QEventLoop& loop_;
};

struct Run {
    bool Ok = false;
    int Probes = 0;
    int Found = 0;
    double Seconds = 0;
};

Run Search(const std::string& path, int addresses) {
    tx::AppState state;
    tx::SystemClock clock;
    tx::QtComPort port(nullptr);
    port.SetDevicePath(path);
    tx::SerialLink link(port, clock, tx::ProtocolLinkPolicy(), &state.PortOwner);
    tx::ProtocolLine line(link);
    link.SetAnswerHandler([&](const tx::LinkResult& result) { tx::DeliverProtocolAnswer(state, line, result); });
    QEventLoop loop;
    QuitWhenDone view(loop);
    tx::AutoDetectSearch search(state, line, view);
    const tx::SearchPresets presets{0, 1, 2, 3, 1, 0};  // 9600, 8 BITS, NONE, 1 STOP BIT; ASCII and RTU
    QElapsedTimer timer;
    timer.start();
    search.Start(presets, 0, {1, addresses});
    if (!search.Searching()) return {};
    loop.exec();
    Run run;
    run.Seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.Probes = search.ProbeCount();
    run.Found = view.Found;
    run.Ok = run.Probes == search.TotalProbes();
    return run;
}

void Report(const char* what, const Run& run) {
    const double msPerProbe = 1000 * run.Seconds / run.Probes;
    std::printf("%-28s %6d probes %3d found %7.1f probes/s %7.1f ms/probe  full search %5.1f min\n", what, run.Probes,
                run.Found, run.Probes / run.Seconds, msPerProbe, kFullSearchProbes * msPerProbe / 60000);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int addresses = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 247) : 64;
    // The silent line's controller sits outside the probed range; the other line's answers the ASCII probe
    // of address 1 (a pseudo-terminal shows only the baud rate, so 8N1 reaches a 7E1 controller).
    tx::testing::TxsimProcess silent({"addr=247,model=C"});
    tx::testing::TxsimProcess one({"addr=1,model=C"});
    if (!silent.Ok() || !one.Ok()) {
        std::fprintf(stderr, "bench: txsim did not start: %s%s\n", silent.Errors().c_str(), one.Errors().c_str());
        return 1;
    }
    std::printf("search of addresses 1 to %d at 9600 8N1, ASCII then RTU, through QtComPort against txsim\n",
                addresses);
    const Run quiet = Search(silent.DevicePath(), addresses);
    const Run busy = Search(one.DevicePath(), addresses);
    if (!quiet.Ok || !busy.Ok) {
        std::fprintf(stderr, "bench: a search did not complete\n");
        return 1;
    }
    Report("silent line", quiet);
    Report("line with one controller", busy);
    std::printf("bound of a silent probe: its 2-tick time-out, %.0f ms (%.1f probes/s); full search at the bound "
                "%.1f min\n",
                kTimeoutBoundMs, 1000 / kTimeoutBoundMs, kFullSearchProbes * kTimeoutBoundMs / 60000);
    std::printf("the dialog's estimate: %.0f ms a probe, %.1f min for the full search\n", kEstimateMsPerProbe,
                kFullSearchProbes * kEstimateMsPerProbe / 60000);
    return 0;
}
