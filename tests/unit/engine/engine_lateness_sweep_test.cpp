// A sweep, not a seed: every answer carries the request it answers, and every other request's answer comes
// late by every lateness from none to six time-outs, one tick at a time. Consecutive requests of the same
// function and length (model A, B and restricted C poll cycles, the parameter and calibration blocks, ASCII
// and RTU) must never decode each other's answers, and a monitor that only watches must never write.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/traffic_log.h"
#include "monitor/monitor_engine.h"
#include "sim/sim_bus.h"
#include "support/recording_monitor_view.h"

namespace tx {
namespace {

// The other end of the line on the manual clock: each answer arrives after its controller's own delay and
// the lateness the sweep gives its request; each armed trigger expires at its time. Every arrival carries
// the request it answers.
class TimedLine : public ScriptedComPort {
public:
    TimedLine(ManualClock& clock, sim::SimBus& bus, int baud) : clock_(clock), bus_(bus), baud_(baud) {}

    void SetTimerTrigger(int handle, int ticks, bool activate) override {
        ScriptedComPort::SetTimerTrigger(handle, ticks, activate);
        if (activate) {
            deadlines_[handle] = clock_.NowMs() + static_cast<std::int64_t>(ticks) * kTickMs + 1;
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
        const Bytes request(bytes, bytes + length);
        const bool late = ++requests_ % 2 == Phase;
        for (const sim::SimAnswer& answer : bus_.Feed(bytes, length, baud_)) {
            const std::int64_t due = clock_.NowMs() + std::max(1, answer.DelayMs) + (late ? LatenessMs : 0);
            auto at = arrivals_.begin();
            while (at != arrivals_.end() && at->Due <= due) ++at;
            arrivals_.insert(at, Arrival{due, answer.Bytes, request});
        }
    }

    // Moves the clock to the next arrival or expiry and raises it; false when nothing is left.
    bool Next() {
        std::int64_t at = INT64_MAX;
        int handle = 0;
        for (const auto& [h, deadline] : deadlines_) {
            if (deadline < at) {
                at = deadline;
                handle = h;
            }
        }
        const bool arrival = !arrivals_.empty() && arrivals_.front().Due <= at;
        if (arrival) at = arrivals_.front().Due;
        if (at == INT64_MAX) return false;
        if (at > clock_.NowMs()) clock_.Advance(at - clock_.NowMs());
        if (arrival) {
            const Arrival next = arrivals_.front();
            arrivals_.pop_front();
            CarriedFor = next.Request;
            if (IsOpen()) Deliver(next.Data);
            return true;
        }
        deadlines_.erase(handle);
        FireTimer(handle);
        return true;
    }

    int Phase = 0;           // requests whose number has this parity are answered late
    int LatenessMs = 0;
    Bytes CarriedFor;        // the request the last answer delivered was carried for

private:
    struct Arrival {
        std::int64_t Due;
        Bytes Data;
        Bytes Request;
    };
    ManualClock& clock_;
    sim::SimBus& bus_;
    int baud_;
    std::map<int, std::int64_t> deadlines_;
    std::deque<Arrival> arrivals_;
    std::int64_t requests_ = 0;
};

bool IsWrite(const Bytes& frame, bool rtu) {
    if (rtu) return frame.size() >= 2 && frame[1] == kFunctionWrite;
    return frame.size() >= 5 && frame[3] == '0' && frame[4] == '6';
}

std::string Text(const Bytes& frame) {
    std::string text;
    char pair[4];
    for (const std::uint8_t byte : frame) {
        if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            std::snprintf(pair, sizeof pair, "%02X ", byte);
            text += pair;
        }
    }
    return text;
}

struct SweepCase {
    const char* Name;
    const char* Device;
    bool ServiceMode;  // the calibration block, behind an unlock write the operator asked for
};

// One run: the slot is connected and selected, and polled for a pass and a half (with its parameter or
// calibration blocks) while every other request's answer comes `latenessMs` late. Returns false after the
// first failure.
bool SweepRun(const SweepCase& c, bool rtu, int phase, int latenessMs) {
    ManualClock clock(1'000'000);
    AppState app;
    app.CommSettings.PortNumber = 3;
    app.CommSettings.IsRtu = rtu;
    app.CommSettings.DataBits = rtu ? 8 : 7;
    app.CommSettings.ParityCode = rtu ? 0 : 1;
    sim::DeviceSpec spec;
    std::string error;
    EXPECT_TRUE(sim::ParseDeviceSpec(std::string(rtu ? "framing=rtu," : "") + "addr=1," + c.Device, spec, error))
        << error;
    sim::SimBus bus({spec}, app.Config.UnlockCode, clock);
    TimedLine line(clock, bus, app.CommSettings.BaudRate);
    line.Phase = phase;
    line.LatenessMs = latenessMs;
    RecordingMonitorView view;
    MonitorEngine engine(line, clock, app, view);
    TrafficLog log;
    engine.SetTrafficSink(&log);
    bool failed = false;
    int reports = 0;
    engine.SetTransactionObserver([&](const TransactionReport& report) {
        ++reports;
        if (!report.Good || failed) return;
        const Bytes& sent = line.SentBlocks().back();
        if (line.CarriedFor != sent) {
            failed = true;
            ADD_FAILURE() << c.Name << (rtu ? " RTU" : " ASCII") << ", lateness " << latenessMs << " ms: request "
                          << Text(sent) << " decoded the answer to " << Text(line.CarriedFor) << "\n"
                          << log.Text();
        }
    });
    engine.ResetMonitor();
    view.Addresses[0] = 1;
    engine.ToggleSlot(0);
    if (c.ServiceMode) engine.SetServiceMode(true);
    while (reports < 60 && SlotAt(engine.State(), 0).Connected && line.Next() && !failed) {
    }
    engine.StopMonitor();
    if (!c.ServiceMode) {
        for (const Bytes& frame : line.SentBlocks()) {
            if (IsWrite(frame, rtu)) {
                ADD_FAILURE() << c.Name << (rtu ? " RTU" : " ASCII") << ", lateness " << latenessMs
                              << " ms: a watching monitor wrote " << Text(frame);
                return false;
            }
        }
    }
    return !failed;
}

TEST(EngineLatenessSweep, NoRequestDecodesAnotherRequestsAnswerAndAWatchingMonitorNeverWrites) {
    const SweepCase cases[] = {
        {"model A", "model=A", false},
        {"model B with its parameter blocks", "model=B", false},
        {"restricted model C", "model=C,level=1,keys=7", false},
        {"model B in service mode", "model=B", true},
    };
    for (const bool rtu : {false, true}) {
        const int timeoutTicks = rtu ? 2 : 18;  // a read's time-out at 9600 bit/s
        for (const SweepCase& c : cases) {
            for (int ticks = 0; ticks <= 6 * timeoutTicks; ++ticks) {
                for (int phase = 0; phase < 2; ++phase) {
                    if (!SweepRun(c, rtu, phase, ticks * kTickMs)) return;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tx
