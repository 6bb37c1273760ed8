// The monitor engine's own cost and its poll rate on a line:
//   BM_AnswerAndNextRequest   CPU time to take one answer (collect, check, decode, report) and send the
//                             next request, on the scripted port with answers prepared beforehand
//                             (one model B slot in RTU). Goal: 20 us median or less. log:0 with no traffic
//                             log attached (the window closed: one null check per frame), log:1 with the
//                             log's ring attached (the window open), time-stamped by the system clock.
//   BM_PollAnswersOnPty       good poll answers per second with QtComPort against txsim (one model B
//                             controller, no answer delay) on a pseudo-terminal in RTU at 9600 bit/s.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "integration/txsim_process.h"
#include "link/manual_clock.h"
#include "link/qt/qt_com_port.h"
#include "link/scripted_com_port.h"
#include "link/steady_clock.h"
#include "link/traffic_log.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_view.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"
#include "null_monitor_view.h"

namespace {

using tx::Bytes;

using tx::bench::NullView;

tx::AppState RtuSettings() {
    tx::AppState app;
    app.CommSettings.BaudRate = 9600;
    app.CommSettings.IsRtu = true;
    app.CommSettings.DataBits = 8;
    app.CommSettings.ParityCode = 0;
    return app;
}

void BM_AnswerAndNextRequest(benchmark::State& state) {
    tx::ManualClock clock;
    tx::sim::DeviceSpec spec;
    std::string error;
    tx::sim::ParseDeviceSpec("addr=1,model=B,framing=rtu", spec, error);
    tx::sim::SimBus bus({spec}, tx::kDefaultUnlockCode, clock);
    // Each distinct request is answered by the simulated controller once; later the same answer is
    // replayed, so the controller's own work stays out of the measurement.
    // Keyed by the request's bytes as a string: GCC 12 at -O3 warns falsely on a vector<uint8_t> key.
    std::map<std::string, Bytes> answers;
    tx::ScriptedComPort port;
    port.SetResponder([&](const Bytes& request) {
        const std::string key(request.begin(), request.end());
        auto known = answers.find(key);
        if (known != answers.end()) return known->second;
        Bytes all;
        for (const auto& a : bus.Feed(request.data(), static_cast<int>(request.size()), 9600)) {
            all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
        }
        answers.emplace(key, all);
        return all;
    });
    tx::AppState app = RtuSettings();
    NullView view;
    tx::SystemClock engineClock;  // the program's clock: the log's time stamps cost what they cost there
    tx::MonitorEngine engine(port, engineClock, app, view);
    tx::TrafficLog log;
    if (state.range(0) != 0) engine.SetTrafficSink(&log);
    engine.ResetMonitor();
    engine.ToggleSlot(0);
    for (int i = 0; i < 200; ++i) port.Step();  // identification and a few passes

    int sinceClear = 0;
    for (auto _ : state) {
        port.Step();  // one answer in; the engine handles it and sends the next request
        if (++sinceClear == 4096) {
            port.ClearSent();
            sinceClear = 0;
        }
    }
    state.counters["errors"] = static_cast<double>(tx::SlotAt(engine.State(), 0).ErrorCount);
    state.counters["logged"] = static_cast<double>(log.NextNumber());  // frames the log took
}
BENCHMARK(BM_AnswerAndNextRequest)->ArgName("log")->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PollAnswersOnPty(benchmark::State& state) {
    tx::testing::TxsimProcess txsim({"addr=1,model=B,framing=rtu,delay=0"});
    if (!txsim.Ok()) {
        state.SkipWithError(("txsim did not start: " + txsim.Errors()).c_str());
        return;
    }
    tx::AppState app = RtuSettings();
    tx::SystemClock clock;
    tx::QtComPort port(nullptr);
    port.SetDevicePath(txsim.DevicePath());
    NullView view;
    tx::MonitorEngine engine(port, clock, app, view);

    const int perIteration = static_cast<int>(state.range(0));
    int good = 0;
    int bad = 0;
    int target = 0;
    QEventLoop loop;
    engine.SetTransactionObserver([&](const tx::TransactionReport& report) {
        (report.Good ? good : bad) += 1;
        if (good >= target) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    engine.ResetMonitor();
    engine.ToggleSlot(0);
    if (!engine.PortOpen()) {
        state.SkipWithError("the port did not open");
        return;
    }
    target = 20;  // identification and the first pass
    limit.start(10000);
    loop.exec();

    int measured = 0;
    for (auto _ : state) {
        target = good + perIteration;
        const int before = good;
        limit.start(30000);
        loop.exec();
        measured += good - before;
    }
    engine.StopMonitor();
    state.SetItemsProcessed(measured);
    state.counters["answers/s"] = benchmark::Counter(measured, benchmark::Counter::kIsRate);
    state.counters["failed"] = bad;
}
BENCHMARK(BM_PollAnswersOnPty)->Arg(200)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
