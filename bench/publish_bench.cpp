// txcli publish's cost on a bus: an hour of four controllers (models A, B, C, B) at 9600 bit/s in ASCII,
// simulated on the scripted port with the manual clock (each transaction advances it by the time its
// characters take on the wire), polled by the monitor engine and turned into published states as the
// publisher does (pass bookkeeping, state, change schedule at the default 10 s, JSON, backlog). Printed:
// the CPU time per published state and the resident memory after the hour, once with the broker there
// (each message taken at once) and once with the broker away the whole hour (the default backlog fills).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "cli/monitor_console.h"
#include "cli/publish_view.h"
#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/monitor_engine.h"
#include "publish/backlog.h"
#include "publish/state_json.h"
#include "publish/state_schedule.h"
#include "publish/topics.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"

namespace {

constexpr std::int64_t kHourMs = 3600LL * 1000;
constexpr int kBitsPerChar = 10;  // 7 data bits, even parity, 1 stop bit, and the start bit
constexpr int kBaud = 9600;
constexpr std::size_t kDefaultBacklog = 15000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void RunHour(bool brokerThere) {
    tx::ManualClock clock;
    std::vector<tx::sim::DeviceSpec> specs;
    for (const char* text : {"addr=1,model=A", "addr=2,model=B", "addr=3,model=C", "addr=4,model=B"}) {
        tx::sim::DeviceSpec spec;
        std::string error;
        tx::sim::ParseDeviceSpec(text, spec, error);
        specs.push_back(spec);
    }
    tx::sim::SimBus bus(specs, tx::kDefaultUnlockCode, clock);
    tx::ScriptedComPort port;
    std::size_t answerChars = 0;
    port.SetResponder([&](const tx::Bytes& request) {
        tx::Bytes all;
        for (const auto& a : bus.Feed(request.data(), static_cast<int>(request.size()), kBaud)) {
            all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
        }
        answerChars = request.size() + all.size();
        return all;
    });
    tx::AppState app;
    tx::cli::PublishMonitorView view({1, 2, 3, 4});
    tx::MonitorEngine engine(port, clock, app, view);
    tx::cli::PassCounter passes(view, 4);
    tx::publish::Topics topics("tx/bench/ttyS0");
    tx::publish::StateSchedule schedule(10000);
    tx::publish::Backlog backlog(kDefaultBacklog);
    std::uint64_t published = 0;
    std::uint64_t seq = 0;
    std::size_t payloadBytes = 0;
    engine.SetTransactionObserver([&](const tx::TransactionReport& report) {
        if (!passes.Take(report, engine.State())) return;
        for (int slot = 0; slot < 4; ++slot) {
            const tx::publish::ControllerState s = tx::cli::PublishedState(view.Address(slot), engine.Reading(slot));
            if (!schedule.Due(s, clock.NowMs())) continue;
            std::string json = tx::publish::StateJson(s, 1797508800000 + clock.NowMs(), ++seq);
            payloadBytes += json.size();
            backlog.Push({topics.State(s.Address), std::move(json), false});
            ++published;
            if (brokerThere) backlog.PopFront();
        }
    });

    const double cpuBefore = CpuSeconds();
    engine.ResetMonitor();
    for (int slot = 0; slot < 4; ++slot) engine.ToggleSlot(slot);
    const std::int64_t start = clock.NowMs();
    while (clock.NowMs() - start < kHourMs) {
        answerChars = 0;
        if (!port.Step()) break;
        clock.Advance(static_cast<std::int64_t>(answerChars) * kBitsPerChar * 1000 / kBaud + 1);
        if (port.SentBlocks().size() > 1024) port.ClearSent();
    }
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("%-13s %8llu states in %.0f simulated s, %.1f us CPU per state (engine included), "
                "%zu B per state, backlog %zu (%llu dropped), resident %ld KiB\n",
                brokerThere ? "broker there:" : "broker away:", static_cast<unsigned long long>(published),
                static_cast<double>(clock.NowMs() - start) / 1000.0, published > 0 ? cpu * 1e6 / static_cast<double>(published) : 0.0,
                published > 0 ? payloadBytes / published : 0, backlog.Size(),
                static_cast<unsigned long long>(backlog.Dropped()), ResidentKiB());
}

}  // namespace

int main() {
    RunHour(true);
    RunHour(false);
    return 0;
}
