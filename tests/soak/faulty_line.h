#pragma once
// The line of a soak run: the simulator's controllers on the other end, behind the faulty bus of
// txsim --faults, on simulated time. Every answer arrives after its controller's delay (plus a late
// fault's delay), every armed trigger expires at its time, and Next() moves the clock to whichever comes
// first, so ten minutes of polling run in seconds with nothing left to chance but the seed.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "sim/bus_faults.h"
#include "sim/sim_bus.h"

namespace tx::soak {

inline constexpr int kTickMs = 55;

class FaultyLine : public ScriptedComPort {
public:
    FaultyLine(ManualClock& clock, sim::SimBus& bus, const sim::FaultOptions& faults, int baudRate)
        : clock_(clock), bus_(bus), faults_(faults), baud_(baudRate) {}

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
        sentAtMs_ = clock_.NowMs();
        lastSpoiled_ = false;
        lastNoiseHit_ = false;
        lastFaults_.clear();
        lastTrueAnswer_.clear();
        for (sim::SimAnswer& answer : bus_.Feed(bytes, length, baud_)) {
            const sim::FaultedAnswer faulted = faults_.Apply(answer.Bytes, answer.IsRtu);
            lastTrueAnswer_ = answer.Bytes;
            lastFaults_ = faulted.Log;
            for (const char* spoiling : {"drop", "truncate", "corrupt", "exception"}) {
                lastSpoiled_ = lastSpoiled_ || faulted.Log.find(spoiling) != std::string::npos;
            }
            const std::int64_t due = clock_.NowMs() + std::max(1, answer.DelayMs + faulted.ExtraDelayMs);
            if (!faulted.Bytes.empty()) arrivals_.push_back({due, faulted.Bytes, false});
            if (!faulted.Noise.empty()) arrivals_.push_back({due + 1, faulted.Noise, true});
        }
    }

    // Moves the clock to the next arrival or expiry, no later than limitMs, and raises it. False when
    // nothing happens before limitMs (the clock then stands at limitMs).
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
            const Bytes& bytes = next.Bytes;
            arrivals_.pop_front();
            // Noise that meets the next request on the line may spoil its answer, or may not.
            if (next.Noise && Waiting()) lastNoiseHit_ = true;
            if (IsOpen()) Deliver(bytes);
            return true;
        }
        if (handle == 0) return false;
        deadlines_.erase(handle);
        FireTimer(handle);
        return true;
    }

    std::int64_t SentAtMs() const { return sentAtMs_; }
    // The answer to the last request met a fault that spoils it (the fault log's words for it).
    bool LastSpoiled() const { return lastSpoiled_; }
    const std::string& LastFaults() const { return lastFaults_; }
    // Noise of an earlier answer arrived while the last request waited for its answer.
    bool LastNoiseHit() const { return lastNoiseHit_; }
    // What the controller answered to the last request before any fault; empty when it stayed silent.
    const Bytes& LastTrueAnswer() const { return lastTrueAnswer_; }
    // The link's request is outstanding (the engines arm their trigger with each request).
    bool Waiting() const { return ArmedHandle() != 0; }
    const sim::FaultCounts& Counts() const { return faults_.Counts(); }

private:
    struct Arrival {
        std::int64_t DueMs;
        Bytes Bytes;
        bool Noise;
    };
    ManualClock& clock_;
    sim::SimBus& bus_;
    sim::BusFaults faults_;
    int baud_;
    std::map<int, std::int64_t> deadlines_;
    std::deque<Arrival> arrivals_;
    std::int64_t sentAtMs_ = 0;
    bool lastSpoiled_ = false;
    bool lastNoiseHit_ = false;
    Bytes lastTrueAnswer_;
    std::string lastFaults_;
};

}  // namespace tx::soak
