// What the monitor's poll costs on a line with late answers: two controllers (model B at 1, model C at 2)
// polled for ten simulated minutes on a healthy line and with 10 % and 20 % of the answers late past the
// request's time-out, in ASCII and RTU at 9600 and 38400 bit/s. The time-outs do not change with the baud
// rate: ASCII 18 ticks (990 ms), late by 1200 ms; RTU 2 ticks (110 ms), late by 150 ms (just past) and by
// 450 ms (as the soak does).
// Prints good answers and requests per minute; the requests are the frames that went on the line, retries
// included. Runs on the manual clock: the whole table takes a few seconds.
//
// The line: each answer arrives once the request has crossed the wire, the controller's delay (0) and the
// fault's lateness have passed and its own characters have crossed the wire. One line is half duplex in
// life; here a late answer never collides with a request sent meanwhile, it only arrives after it.
//
// Columns besides the rates: late = answers made late by the faults; foreign = answers that arrived after
// another request (not an identical retry) had gone out, which that request may have taken as its own;
// writes = write frames sent (a watching monitor sends none); drops = slots switched off (four late
// answers in a row) and switched on again at once, as an operator clicking Connect would.
//
//   bench_late_line [SEEDS]   averages over seeds 1 to SEEDS (default 1)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/monitor_engine.h"
#include "sim/bus_faults.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"
#include "sim/wire_time.h"
#include "null_monitor_view.h"

namespace {

using tx::Bytes;

constexpr int kTickMs = 55;
constexpr std::int64_t kRunMs = 10 * 60'000;
constexpr int kSlots = 2;

class AddressedView : public tx::bench::NullView {
public:
    int SlotAddress(int slot) override { return slot + 1; }
};

std::int64_t WireMs(int baud, int characterBits, int bytes) {
    return (tx::sim::WireTimeUs(baud, characterBits, bytes) + 999) / 1000;
}

// The simulated controllers behind the faults, on the manual clock. Next() moves the clock to the next
// arrival or timer expiry and raises it.
class TimedLine : public tx::ScriptedComPort {
public:
    TimedLine(tx::ManualClock& clock, tx::sim::SimBus& bus, const tx::sim::FaultOptions& faults, int baud)
        : clock_(clock), bus_(bus), faults_(faults), baud_(baud) {}

    void SetTimerTrigger(int handle, int ticks, bool activate) override {
        ScriptedComPort::SetTimerTrigger(handle, ticks, activate);
        if (activate) {
            deadlines_[handle] = clock_.NowMs() + static_cast<std::int64_t>(ticks) * kTickMs;
        } else {
            deadlines_.erase(handle);
        }
    }
    void Close() override {
        ScriptedComPort::Close();
        deadlines_.clear();
    }
    void SendBlock(const std::uint8_t* bytes, int length) override {
        ScriptedComPort::SendBlock(bytes, length);
        ++requests_;
        writes_ += length >= 5 && bytes[0] == ':' ? bytes[3] == '0' && bytes[4] == '6'
                                                  : length >= 2 && bytes[1] == 0x06;
        for (const tx::sim::SimAnswer& answer : bus_.Feed(bytes, length, baud_)) {
            const tx::sim::FaultedAnswer faulted = faults_.Apply(answer.Bytes, answer.IsRtu);
            const std::int64_t due = clock_.NowMs() + WireMs(baud_, answer.CharacterBits, answer.RequestWireBytes) +
                                     answer.DelayMs + faulted.ExtraDelayMs +
                                     WireMs(baud_, answer.CharacterBits, static_cast<int>(faulted.Bytes.size()));
            if (!faulted.Bytes.empty()) Arrive({due, faulted.Bytes, requests_});
            if (!faulted.Noise.empty()) {
                Arrive({due + WireMs(baud_, answer.CharacterBits, static_cast<int>(faulted.Noise.size())),
                        faulted.Noise, requests_});
            }
        }
    }

    bool Next(std::int64_t limitMs) {
        std::int64_t at = limitMs;
        int handle = 0;
        for (const auto& [h, deadline] : deadlines_) {
            if (deadline < at) {
                at = deadline;
                handle = h;
            }
        }
        const bool arrival = !arrivals_.empty() && arrivals_.front().DueMs <= at;
        if (arrival) at = arrivals_.front().DueMs;
        if (at > clock_.NowMs()) clock_.Advance(at - clock_.NowMs());
        if (arrival) {
            const Arrival next = arrivals_.front();
            arrivals_.pop_front();
            const std::vector<Bytes>& sent = SentBlocks();
            foreign_ += next.Request != requests_ && sent[static_cast<std::size_t>(next.Request - 1)] != sent.back();
            if (IsOpen()) Deliver(next.Data);
            return true;
        }
        if (handle == 0) return false;
        deadlines_.erase(handle);
        FireTimer(handle);
        return true;
    }

    std::int64_t Requests() const { return requests_; }
    std::int64_t Writes() const { return writes_; }
    std::int64_t Foreign() const { return foreign_; }
    const tx::sim::FaultCounts& Counts() const { return faults_.Counts(); }

private:
    struct Arrival {
        std::int64_t DueMs;
        Bytes Data;
        std::int64_t Request;  // the request whose answer (or the noise after it) this is
    };
    void Arrive(Arrival arrival) {
        auto at = arrivals_.end();
        while (at != arrivals_.begin() && std::prev(at)->DueMs > arrival.DueMs) --at;
        arrivals_.insert(at, std::move(arrival));
    }
    tx::ManualClock& clock_;
    tx::sim::SimBus& bus_;
    tx::sim::BusFaults faults_;
    int baud_;
    std::map<int, std::int64_t> deadlines_;
    std::deque<Arrival> arrivals_;
    std::int64_t requests_ = 0, writes_ = 0, foreign_ = 0;
};

struct Figures {
    double Good = 0, Requests = 0, Late = 0, Foreign = 0, Writes = 0, Drops = 0;
};

Figures RunMonitor(bool rtu, int baud, double lateShare, int lateMs, std::uint64_t seed) {
    tx::ManualClock clock(1'000'000);
    tx::AppState app;
    app.CommSettings.PortNumber = 3;
    app.CommSettings.BaudRate = baud;
    if (rtu) {
        app.CommSettings.IsRtu = true;
        app.CommSettings.DataBits = 8;
        app.CommSettings.ParityCode = 0;
    }
    std::vector<tx::sim::DeviceSpec> devices;
    for (const char* text : {"addr=1,model=B", "addr=2,model=C"}) {
        tx::sim::DeviceSpec spec;
        std::string error;
        const std::string line = std::string(text) + ",baud=" + std::to_string(baud) + (rtu ? ",framing=rtu" : "");
        if (!tx::sim::ParseDeviceSpec(line, spec, error)) std::fprintf(stderr, "%s: %s\n", line.c_str(), error.c_str());
        devices.push_back(spec);
    }
    tx::sim::FaultOptions faults;
    std::string error;
    // A lateness below zero: that share of the answers is lost instead.
    const std::string fault = lateMs < 0 ? "drop=" + std::to_string(lateShare)
                                         : "late=" + std::to_string(lateMs) + ":" + std::to_string(lateShare);
    const std::string faultText = (lateShare > 0 ? fault + "," : std::string()) + "seed=" + std::to_string(seed);
    if (!tx::sim::ParseFaultOptions(faultText, faults, error)) std::fprintf(stderr, "%s: %s\n", faultText.c_str(), error.c_str());

    tx::sim::SimBus bus(devices, app.Config.UnlockCode, clock);
    TimedLine line(clock, bus, faults, baud);
    AddressedView view;
    tx::MonitorEngine engine(line, clock, app, view);
    std::int64_t good = 0;
    engine.SetTransactionObserver([&](const tx::TransactionReport& report) { good += report.Good; });
    engine.ResetMonitor();
    int drops = -kSlots;  // the first switching on is no drop
    auto connectAll = [&] {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (tx::SlotAt(engine.State(), slot).Connected) continue;
            ++drops;
            engine.ToggleSlot(slot);
        }
    };
    connectAll();
    const std::int64_t end = clock.NowMs() + kRunMs;
    while (clock.NowMs() < end) {
        if (!line.Next(end) && clock.NowMs() < end) break;  // nothing left to happen: the poll stalled
        connectAll();  // a slot switched off after answers that came late is switched on again at once
    }
    if (clock.NowMs() < end) std::fprintf(stderr, "the poll stalled after %lld ms\n", static_cast<long long>(clock.NowMs() - 1'000'000));
    engine.StopMonitor();

    const double minutes = static_cast<double>(kRunMs) / 60'000;
    Figures f;
    f.Good = static_cast<double>(good) / minutes;
    f.Requests = static_cast<double>(line.Requests()) / minutes;
    f.Late = static_cast<double>(line.Counts().Late);
    f.Foreign = static_cast<double>(line.Foreign());
    f.Writes = static_cast<double>(line.Writes());
    f.Drops = drops;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    std::printf("monitor, model B at 1 and model C at 2, %lld simulated minutes, mean of %d seed(s)\n",
                static_cast<long long>(kRunMs / 60'000), seeds);
    std::printf("%-6s %6s %-16s %12s %12s %8s %8s %7s %6s\n", "line", "baud", "late answers", "good/min",
                "requests/min", "late", "foreign", "writes", "drops");
    struct Line {
        bool Rtu;
        std::vector<int> LateMs;
    };
    for (const Line& line : {Line{false, {1200}}, Line{true, {150, 450}}}) {
        for (const int baud : {9600, 38400}) {
            std::vector<std::pair<double, int>> cases{{0.0, 0}, {0.01, -1}};
            for (const int lateMs : line.LateMs) {
                for (const double share : {0.1, 0.2}) cases.emplace_back(share, lateMs);
            }
            for (const auto& [share, lateMs] : cases) {
                Figures sum;
                for (int seed = 1; seed <= seeds; ++seed) {
                    const Figures f = RunMonitor(line.Rtu, baud, share, lateMs, static_cast<std::uint64_t>(seed));
                    sum.Good += f.Good;
                    sum.Requests += f.Requests;
                    sum.Late += f.Late;
                    sum.Foreign += f.Foreign;
                    sum.Writes += f.Writes;
                    sum.Drops += f.Drops;
                }
                char late[32];
                if (lateMs < 0) {
                    std::snprintf(late, sizeof late, "%2.0f %% lost", share * 100);
                } else if (share > 0) {
                    std::snprintf(late, sizeof late, "%2.0f %% x %d ms", share * 100, lateMs);
                } else {
                    std::snprintf(late, sizeof late, "none");
                }
                std::printf("%-6s %6d %-16s %12.1f %12.1f %8.1f %8.1f %7.1f %6.1f\n", line.Rtu ? "RTU" : "ASCII", baud,
                            late, sum.Good / seeds, sum.Requests / seeds, sum.Late / seeds, sum.Foreign / seeds,
                            sum.Writes / seeds, sum.Drops / seeds);
            }
        }
    }
    return 0;
}
