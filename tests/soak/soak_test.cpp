// Long runs on a faulty line: the monitor with four slots and the recorder, each for SOAK_MINUTES
// simulated minutes (default 10) with 1 % of every fault of txsim --faults. Nothing may stall (every
// request ends within its bound), every answer that met a spoiling fault must end as a failure and every
// intact one as a success, the counters must add up to the faults, and no value of a bad answer may be
// recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/traffic_log.h"
#include "monitor/monitor_engine.h"
#include "monitor/poll_cycle.h"
#include "recorder/recorder_answer.h"
#include "support/recording_monitor_view.h"
#include "recorder/recorder_engine.h"
#include "recorder/recorder_link.h"
#include "soak/faulty_line.h"
#include "unit/recorder/recorder_test_support.h"

namespace tx::soak {
namespace {

// The longest a request may take on the line: the longest answer time-out (a write's 50 ticks) and its
// extra period.
constexpr std::int64_t kBoundMs = 2 * 51 * kTickMs;
// The longest a request may be held before it leaves, while an earlier one holds the line: twice the
// longest quiet time, rounded up to a tick.
constexpr std::int64_t kHoldMs = 2 * kMostQuietMs + kTickMs;
// The recorder's sampling timer at sample time 0.
constexpr std::int64_t kTickEveryMs = 500;

// The seeds of each run: SOAK_SEED alone when given; else 1 to SOAK_SEEDS when given; else the run's own.
std::vector<std::uint64_t> Seeds(std::uint64_t own) {
    const char* one = std::getenv("SOAK_SEED");
    if (one != nullptr && *one != '\0') return {std::strtoull(one, nullptr, 10)};
    const char* count = std::getenv("SOAK_SEEDS");
    const std::uint64_t n = count != nullptr ? std::strtoull(count, nullptr, 10) : 0;
    if (n == 0) return {own};
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = 1; seed <= n; ++seed) seeds.push_back(seed);
    return seeds;
}

std::int64_t SoakMs() {
    const char* minutes = std::getenv("SOAK_MINUTES");
    const double value = minutes != nullptr ? std::atof(minutes) : 10.0;
    return static_cast<std::int64_t>((value > 0 ? value : 10.0) * 60'000);
}

sim::FaultOptions Faults(const std::string& text, std::uint64_t seed) {
    sim::FaultOptions faults;
    std::string error;
    EXPECT_TRUE(sim::ParseFaultOptions(text + ",seed=" + std::to_string(seed), faults, error)) << error;
    return faults;
}

const char* const kOnePercentOfEveryFault =
    "corrupt=0.01,drop=0.01,truncate=0.01,late=400:0.01,noise=0.01,exception=4:0.01";

std::vector<sim::DeviceSpec> Controllers(const std::vector<std::string>& texts, bool rtu = false) {
    std::vector<sim::DeviceSpec> specs;
    for (const std::string& text : texts) {
        sim::DeviceSpec spec;
        std::string error;
        EXPECT_TRUE(sim::ParseDeviceSpec((rtu ? "framing=rtu," : "") + text, spec, error)) << error;
        specs.push_back(spec);
    }
    return specs;
}

std::vector<sim::DeviceSpec> FourControllers() {
    return Controllers({"addr=1,model=B", "addr=2,model=C", "addr=3,model=A", "addr=4,model=B"});
}

CommSettings AsciiLine() {
    CommSettings settings;
    settings.PortNumber = 3;
    return settings;
}

CommSettings RtuLine() {
    CommSettings settings = AsciiLine();
    settings.IsRtu = true;
    settings.DataBits = 8;
    settings.ParityCode = 0;
    return settings;
}

// A frame for a failure message: ASCII text without its CR LF, RTU bytes in hexadecimal.
std::string DebugText(const Bytes& frame) {
    if (!frame.empty() && frame.front() == ':') {
        return std::string(frame.begin(), frame.end() - (frame.size() >= 2 ? 2 : 0));
    }
    std::string text;
    char pair[4];
    for (const std::uint8_t byte : frame) {
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    return text;
}

// The monitor polls every controller, one slot each, with no editor open: it only watches.
void SoakMonitor(const CommSettings& settings, const std::vector<sim::DeviceSpec>& devices,
                 const sim::FaultOptions& faultOptions) {
    ManualClock clock(1'000'000);
    AppState app;
    app.CommSettings = settings;
    sim::SimBus bus(devices, app.Config.UnlockCode, clock);
    FaultyLine line(clock, bus, faultOptions, app.CommSettings.BaudRate);
    RecordingMonitorView view;
    MonitorEngine engine(line, clock, app, view);
    TrafficLog log(24);  // the last frames, for a failure's message
    engine.SetTrafficSink(&log);
    const int slots = static_cast<int>(devices.size());

    std::int64_t reports = 0, failures = 0, spoiled = 0, timeouts = 0, errorsCharged = 0, disagreements = 0;
    // The monitor sends its next request as it reports one (or as a slot comes on): from then on the
    // request may be held while the line settles, then it runs on the line.
    std::int64_t askedMs = clock.NowMs();
    std::size_t sentBefore = 0;
    engine.SetTransactionObserver([&](const TransactionReport& report) {
        // A report with nothing sent since the last one: the retry held while the line was quiet took the
        // late answer of the request before it, which is its own.
        const bool heldRetry = line.SentBlocks().size() == sentBefore;
        sentBefore = line.SentBlocks().size();
        line.EndRequest();
        ++reports;
        EXPECT_LE(clock.NowMs() - line.SentAtMs(), kBoundMs) << "request " << reports;
        EXPECT_LE(clock.NowMs() - askedMs, kHoldMs + kBoundMs) << "request " << reports;
        askedMs = clock.NowMs();
        EXPECT_FALSE(line.LastStaleHit()) << "request " << reports << " met the answer to an earlier request";
        timeouts += report.ErrorState == kMonitorTimeout;
        errorsCharged += report.ErrorState != kMonitorGood;
        // An exception answer to the identification is how model A answers it: not a fault the monitor can see.
        const bool identifying = report.Kind == MonitorRequest::Poll && report.Step == kStepIdentify;
        if (identifying && line.LastFaults().find("exception") != std::string::npos) return;
        // The held retry took the answer that came after the noise: the request's own.
        if (heldRetry) return;
        // Noise arrives before the answer, so the answer cannot pass its check.
        if (line.LastNoiseHit()) {
            EXPECT_FALSE(report.Good) << "request " << reports << " met noise and ended good";
            return;
        }
        // A retry that met its twin's late answer ends good on it, whatever became of its own.
        if (line.LastTwinHit()) return;
        spoiled += line.LastSpoiled();
        failures += !report.Good;
        if (report.Good == line.LastSpoiled() && ++disagreements <= 10) {
            const Bytes& sent = line.SentBlocks().back();
            const Bytes& answer = line.LastTrueAnswer();
            ADD_FAILURE() << "request " << reports << " " << DebugText(sent) << " answered " << DebugText(answer)
                          << " with faults '" << line.LastFaults() << "' ended "
                          << (report.Good ? "good" : "as '" + report.Text + "'") << "\n" << log.Text();
        }
    });
    engine.ResetMonitor();
    auto connectAll = [&] {
        for (int slot = 0; slot < slots; ++slot) {
            if (SlotAt(engine.State(), slot).Connected) continue;
            view.Addresses[static_cast<std::size_t>(slot)] = devices[static_cast<std::size_t>(slot)].Line.Address;
            askedMs = clock.NowMs();
            engine.ToggleSlot(slot);
        }
    };
    connectAll();
    const std::int64_t end = clock.NowMs() + SoakMs();
    while (clock.NowMs() < end) {
        ASSERT_TRUE(line.Next(end) || clock.NowMs() >= end) << "stalled at request " << reports;
        if (!engine.State().WaitingForAnswer) connectAll();  // a slot dropped after repeated faults comes back
    }
    engine.StopMonitor();

    const sim::FaultCounts& faults = line.Counts();
    EXPECT_GT(faults.Dropped + faults.Truncated + faults.Corrupted + faults.Exceptions + faults.Late, 0);
    EXPECT_EQ(failures, spoiled);
    EXPECT_GE(timeouts, faults.Dropped);
    std::int64_t shown = 0;
    for (const std::uint32_t count : view.ErrorCounts) shown += count;
    EXPECT_LE(shown, errorsCharged);  // a slot switched off and on again starts its count anew
    EXPECT_GT(reports, SoakMs() / 1000);
    EXPECT_EQ(line.StaleHits(), 0);
    EXPECT_EQ(line.Writes(), 0) << "a monitor that only watches wrote to a controller";
    std::printf("monitor (%s, %d slots): %lld requests, %lld failed, %lld met an earlier answer, %lld met their "
                "twin's, %lld met earlier noise, %lld writes; faults: %lld dropped, %lld truncated, %lld corrupted, %lld exceptions, %lld late, "
                "%lld noise\n",
                settings.IsRtu ? "RTU" : "ASCII", slots, static_cast<long long>(reports),
                static_cast<long long>(failures), static_cast<long long>(line.StaleHits()),
                static_cast<long long>(line.TwinHits()), static_cast<long long>(line.NoiseHits()),
                static_cast<long long>(line.Writes()),
                static_cast<long long>(faults.Dropped), static_cast<long long>(faults.Truncated),
                static_cast<long long>(faults.Corrupted), static_cast<long long>(faults.Exceptions),
                static_cast<long long>(faults.Late), static_cast<long long>(faults.Noise));
}

// Each run for every seed (Seeds), stopping at the first that fails.
template <typename RunOne>
void ForEachSeed(std::uint64_t own, RunOne run) {
    for (const std::uint64_t seed : Seeds(own)) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        run(seed);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(Soak, MonitorWithFourSlotsOnAFaultyLine) {
    ForEachSeed(17, [](std::uint64_t seed) {
        SoakMonitor(AsciiLine(), FourControllers(), Faults(kOnePercentOfEveryFault, seed));
    });
}

// Answers later than the time-out, next to requests of the same function and length (a restricted model C
// reads 0x4728 and 0x4751 one register each; a model B reads 0x4717 and 0x4700 four each).
TEST(Soak, MonitorWithAnswersLaterThanTheTimeOutInAscii) {
    ForEachSeed(102, [](std::uint64_t seed) {
        SoakMonitor(AsciiLine(), Controllers({"addr=1,model=C,level=1,keys=7", "addr=2,model=B"}),
                    Faults("late=1200:0.15", seed));
    });
}

TEST(Soak, MonitorWithAnswersLaterThanTheTimeOutInRtu) {
    ForEachSeed(201, [](std::uint64_t seed) {
        SoakMonitor(RtuLine(), Controllers({"addr=1,model=C,level=1,keys=7", "addr=2,model=B"}, true),
                    Faults("late=450:0.1", seed));
    });
}

// Every answer after the time-out, just past it: the slots go off with their word and come back.
TEST(Soak, MonitorWithEveryAnswerLate) {
    ForEachSeed(301, [](std::uint64_t seed) {
        SoakMonitor(AsciiLine(), Controllers({"addr=1,model=C,level=1,keys=7", "addr=2,model=B"}),
                    Faults("late=1100:1", seed));
        SoakMonitor(RtuLine(), Controllers({"addr=1,model=C,level=1,keys=7", "addr=2,model=B"}, true),
                    Faults("late=450:1", seed));
    });
}

class CollectingSink : public RecordSink {
public:
    bool BeginRecording(const RecordHeader&) override { return true; }
    void AppendRecord(const RecordBytes& record) override { Records.push_back(record); }
    void EndRecording() override {}
    std::vector<RecordBytes> Records;
};

void SoakRecorder(std::uint64_t seed) {
    ManualClock clock(1'000'000);
    AppState state;
    state.CommSettings = AsciiLine();
    sim::SimBus bus(FourControllers(), state.Config.UnlockCode, clock);
    FaultyLine line(clock, bus, Faults(kOnePercentOfEveryFault, seed), state.CommSettings.BaudRate);
    SerialLink link(line, clock, RecorderLinkPolicy(), &state.PortOwner);
    RecorderData data;
    testing::RecordingRecorderView view;
    RecorderEngine engine(data, link, clock, state.CommSettings, view);
    CollectingSink sink;
    engine.SetRecordSink(&sink);

    // The first register of each controller's last answer as it sent it, before the faults: the only value
    // a sample may hold.
    std::map<int, std::array<std::uint8_t, 2>> intact;
    std::int64_t answers = 0, failed = 0;
    // The next request leaves on the answer or at the next tick, at most after the line has settled.
    std::int64_t lastAnswerMs = clock.NowMs();
    link.SetAnswerHandler([&](const LinkResult& result) {
        line.EndRequest();
        ++answers;
        EXPECT_LE(clock.NowMs() - line.SentAtMs(), kBoundMs) << "request " << answers;
        EXPECT_LE(clock.NowMs() - lastAnswerMs, kTickEveryMs + kHoldMs + kBoundMs) << "request " << answers;
        lastAnswerMs = clock.NowMs();
        EXPECT_FALSE(line.LastStaleHit()) << "request " << answers << " met the answer to an earlier request";
        const std::vector<std::uint8_t>& sent = line.SentBlocks().back();
        const int address = std::stoi(std::string(sent.begin() + 1, sent.begin() + 3), nullptr, 16);
        const Bytes& answer = line.LastTrueAnswer();
        if (answer.size() >= 11) {
            const std::string word(answer.begin() + 7, answer.begin() + 11);
            const int value = std::stoi(word, nullptr, 16);
            intact[address] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
        } else {
            intact.erase(address);
        }
        engine.AnswerHandler(result);
        failed += data.State.StatusCode != kRecorderGood;
    });
    engine.FormShow(808);
    view.AddressBoxes = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
    view.SampleTime = 0;
    engine.StartBtClick();
    ASSERT_TRUE(data.State.Acquiring);

    const std::int64_t end = clock.NowMs() + SoakMs();
    std::int64_t nextTick = clock.NowMs() + kTickEveryMs;
    std::size_t checked = 0;
    int wrongValues = 0;
    while (clock.NowMs() < end && data.State.Acquiring) {
        if (!line.Next(std::min(nextTick, end)) && clock.NowMs() >= nextTick) {
            engine.Timer1Timer();
            nextTick += kTickEveryMs;
        }
        for (; checked < sink.Records.size(); ++checked) {
            const RecordBytes& record = sink.Records[checked];
            for (int c = 0; c < 4; ++c) {
                const std::array<std::uint8_t, 2> value{record[static_cast<std::size_t>(2 * c)],
                                                        record[static_cast<std::size_t>(2 * c + 1)]};
                const bool marker = value[0] == 0x80 && value[1] == 0xA5;
                if (!marker && value != intact[c + 1] && ++wrongValues <= 10) {
                    ADD_FAILURE() << "sample " << checked << " channel " << c + 1 << " holds a value no intact answer gave";
                }
            }
        }
    }
    EXPECT_TRUE(data.State.Acquiring) << "every channel dropped";
    engine.StartBtClick();
    const sim::FaultCounts& faults = line.Counts();
    EXPECT_GT(faults.Dropped + faults.Truncated + faults.Corrupted + faults.Exceptions, 0);
    // Each sample takes four intact answers; the spoiled ones are asked again at the next tick. A spoiled
    // answer costs its tick and the next (the line is quiet a time-out after it). A lost one costs what
    // the line holds for it: its quiet time, the wait for the next tick, and after the retry's answer (that
    // may be the lost one's, late) that time again, twice, for the retry's own.
    const std::int64_t timeoutMs = RecorderTimeoutTicks(false, state.CommSettings.BaudRate) * kTickMs;
    const std::int64_t lostMs = (1 + kTwinQuietPerGap) * (kQuietPerTimeout * timeoutMs + kTickEveryMs);
    const std::int64_t lostTicks = (lostMs + kTickEveryMs - 1) / kTickEveryMs;
    const std::int64_t spoiled = faults.Truncated + faults.Corrupted + faults.Exceptions + faults.Noise;
    EXPECT_GE(static_cast<std::int64_t>(sink.Records.size()),
              SoakMs() / kTickEveryMs - lostTicks * faults.Dropped - 2 * spoiled);
    EXPECT_EQ(line.StaleHits(), 0);
    std::printf("recorder: %lld requests, %lld failed, %lld met an earlier answer, %lld met earlier noise, %zu samples; "
                "faults: %lld dropped, %lld truncated, %lld corrupted, %lld exceptions, %lld late, %lld noise\n",
                static_cast<long long>(answers), static_cast<long long>(failed),
                static_cast<long long>(line.StaleHits()), static_cast<long long>(line.NoiseHits()),
                sink.Records.size(), static_cast<long long>(faults.Dropped), static_cast<long long>(faults.Truncated),
                static_cast<long long>(faults.Corrupted), static_cast<long long>(faults.Exceptions),
                static_cast<long long>(faults.Late), static_cast<long long>(faults.Noise));
}

TEST(Soak, RecorderOfFourChannelsOnAFaultyLine) {
    ForEachSeed(23, [](std::uint64_t seed) { SoakRecorder(seed); });
}

}  // namespace
}  // namespace tx::soak
