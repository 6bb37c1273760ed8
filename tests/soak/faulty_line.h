#pragma once
// The line of a soak run: the simulator's controllers on the other end, behind the faulty bus of
// txsim --faults, on simulated time. Every answer arrives after its controller's delay (plus a late
// fault's delay), every armed trigger expires at its time, and Next() moves the clock to whichever comes
// first, so ten minutes of polling run in seconds with nothing left to chance but the seed.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <string>

#include "link/frame_codec.h"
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
        ++requests_;
        outstanding_ = true;
        sentAtMs_ = clock_.NowMs();
        writes_ += IsWriteFrame(bytes, length);
        lastSpoiled_ = false;
        lastStaleHit_ = false;
        lastNoiseHit_ = false;
        lastTwinHit_ = false;
        lastFaults_.clear();
        lastTrueAnswer_.clear();
        for (sim::SimAnswer& answer : bus_.Feed(bytes, length, baud_)) {
            const sim::FaultedAnswer faulted = faults_.Apply(answer.Bytes, answer.IsRtu);
            lastTrueAnswer_ = answer.Bytes;
            lastFaults_ = faulted.Log;
            for (const char* spoiling : {"drop", "truncate", "corrupt", "exception"}) {
                lastSpoiled_ = lastSpoiled_ || faulted.Log.find(spoiling) != std::string::npos;
            }
            if (lastSpoiled_ && SameMeaning(faulted.Bytes, answer.Bytes, answer.IsRtu)) {
                lastSpoiled_ = false;
                lastFaults_ = faulted.Log + " (the same frame to a receiver)";
            }
            const std::int64_t due = clock_.NowMs() + std::max(1, answer.DelayMs + faulted.ExtraDelayMs);
            // An answer due after the request's time-out is lost to that request, as a dropped one is.
            const int armed = ArmedHandle();
            if (!faulted.Bytes.empty() && armed != 0 && deadlines_.count(armed) != 0 && due >= deadlines_[armed]) {
                lastSpoiled_ = true;
                lastFaults_ = faulted.Log + " (after the time-out)";
            }
            if (!faulted.Bytes.empty()) Arrive({due, faulted.Bytes, requests_, false});
            if (!faulted.Noise.empty()) Arrive({due + 1, faulted.Noise, requests_, true});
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
            const Bytes& bytes = next.Data;
            arrivals_.pop_front();
            // Noise, or an answer to an earlier request, that meets a later request on the line may spoil its
            // answer, or may not. Noise between frames can meet any request; an earlier answer must not,
            // unless the later request is the same frame (a retry), whose answer says the same.
            const Bytes& sent = SentBlocks().back();
            const bool twin = !next.Noise && SentBlocks()[static_cast<std::size_t>(next.Request - 1)] == sent;
            if (next.Request != requests_ && Waiting() && twin && !lastTwinHit_) {
                lastTwinHit_ = true;
                ++twinHits_;
            }
            if (next.Request != requests_ && Waiting() && !twin) {
                if (next.Noise && !lastNoiseHit_) {
                    lastNoiseHit_ = true;
                    ++noiseHits_;
                } else if (!next.Noise && !lastStaleHit_) {
                    lastStaleHit_ = true;
                    ++staleHits_;
                }
            }
            if (IsOpen()) Deliver(bytes);
            return true;
        }
        if (handle == 0) return false;
        deadlines_.erase(handle);
        FireTimer(handle);
        return true;
    }

    // A flipped bit that a receiver cannot see: the CR of an ASCII frame, or a hexadecimal digit that still
    // reads as the same value (upper and lower case).
    static bool SameMeaning(const Bytes& faulted, const Bytes& intact, bool isRtu) {
        if (isRtu || faulted.size() != intact.size() || faulted.empty() || faulted.back() != '\n' ||
            faulted.front() != ':') {
            return false;
        }
        const int count = static_cast<int>(faulted.size());
        std::uint8_t a[kReceiveBufferSize], b[kReceiveBufferSize];
        const int n = DecodeAsciiAnswer(faulted.data(), count, a, kReceiveBufferSize);
        return n == DecodeAsciiAnswer(intact.data(), count, b, kReceiveBufferSize) && std::equal(a, a + n, b);
    }

    // A write request (function 6), ASCII (':' and hexadecimal text) or RTU.
    static bool IsWriteFrame(const std::uint8_t* bytes, int length) {
        if (length >= 5 && bytes[0] == ':') return bytes[3] == '0' && bytes[4] == '6';
        return length >= 2 && bytes[1] == kFunctionWrite;
    }

    std::int64_t SentAtMs() const { return sentAtMs_; }
    // The answer to the last request met a fault that spoils it (the fault log's words for it).
    bool LastSpoiled() const { return lastSpoiled_; }
    const std::string& LastFaults() const { return lastFaults_; }
    // The answer to an earlier request arrived while the last request waited for its answer; and how many
    // requests met such an answer.
    bool LastStaleHit() const { return lastStaleHit_; }
    std::int64_t StaleHits() const { return staleHits_; }
    // The noise after an earlier request's answer arrived while the last request waited; how many did.
    bool LastNoiseHit() const { return lastNoiseHit_; }
    // The answer to an identical earlier request (the one this retries) arrived while this one waited: it
    // may end good on that answer whatever became of its own. How many did.
    bool LastTwinHit() const { return lastTwinHit_; }
    std::int64_t TwinHits() const { return twinHits_; }
    std::int64_t NoiseHits() const { return noiseHits_; }
    // What the controller answered to the last request before any fault; empty when it stayed silent.
    const Bytes& LastTrueAnswer() const { return lastTrueAnswer_; }
    // A request is outstanding: sent, and its end not yet reported (EndRequest). A request held while the
    // line settles is not on the line yet.
    bool Waiting() const { return outstanding_; }
    void EndRequest() { outstanding_ = false; }
    // Write frames (function 6) sent.
    std::int64_t Writes() const { return writes_; }
    const sim::FaultCounts& Counts() const { return faults_.Counts(); }

private:
    struct Arrival {
        std::int64_t DueMs;
        tx::Bytes Data;
        std::int64_t Request;  // the request whose answer (or the noise after it) this is
        bool Noise;
    };
    // In the order they reach the line: a retry's prompt answer comes before its twin's late one.
    void Arrive(Arrival arrival) {
        auto at = arrivals_.end();
        while (at != arrivals_.begin() && std::prev(at)->DueMs > arrival.DueMs) --at;
        arrivals_.insert(at, std::move(arrival));
    }
    ManualClock& clock_;
    sim::SimBus& bus_;
    sim::BusFaults faults_;
    int baud_;
    std::map<int, std::int64_t> deadlines_;
    std::deque<Arrival> arrivals_;
    std::int64_t sentAtMs_ = 0;
    bool lastSpoiled_ = false;
    bool lastStaleHit_ = false;
    bool lastNoiseHit_ = false;
    bool lastTwinHit_ = false;
    std::int64_t twinHits_ = 0;
    std::int64_t requests_ = 0;
    bool outstanding_ = false;
    std::int64_t writes_ = 0;
    std::int64_t staleHits_ = 0;
    std::int64_t noiseHits_ = 0;
    Bytes lastTrueAnswer_;
    std::string lastFaults_;
};

}  // namespace tx::soak
