#pragma once
// The recorder's acquisition on a scripted port and a manual clock, with a view that records what the
// window would show and draws the chart on a recording canvas. Each controller is answered by a small
// script: a value, silence, or any bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "recorder/recorder_engine.h"
#include "recorder/recorder_link.h"
#include "sim/sim_bus.h"
#include "support/recording_canvas.h"
#include "unit/codec/frame_bytes.h"

namespace tx::testing {

class RecordingRecorderView : public RecorderView {
public:
    std::array<int, kRecorderChannels> AddressBoxes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int SampleTime = 1;
    std::string MaxText = "100";
    std::string MinText = "0";

    std::array<Rgb, kRecorderChannels> BoxColours{};
    std::array<std::string, kRecorderChannels> ValueBoxes{};
    std::optional<RunControls> Controls;
    std::string Counter;
    std::vector<std::string> Statuses;    // status texts of the acquisition
    std::vector<std::string> TimeLabels;  // time labels of the chart (the same label in the window)
    std::string PortError;
    std::optional<int> TimerMs;  // the sampling timer runs with this interval
    int TimerStarts = 0;         // each start (re)starts its count
    std::optional<int> GapMs;    // a gap timer is scheduled
    std::optional<std::pair<std::int32_t, std::int32_t>> ScaleRange;
    int AutoFallbacks = 0;
    test::RecordingCanvas Canvas;

    std::string MaxScaleText() override { return MaxText; }
    std::string MinScaleText() override { return MinText; }
    void ShowScaleRange(std::int32_t max, std::int32_t min) override { ScaleRange = {max, min}; }
    void ShowAutoMode() override { ++AutoFallbacks; }
    void ShowValueBox(int channel, const std::string& text) override {
        ValueBoxes.at(static_cast<std::size_t>(channel)) = text;
    }
    void ShowTimeLabel(const std::string& text) override { TimeLabels.push_back(text); }

    int AddressBoxValue(int channel) override { return AddressBoxes.at(static_cast<std::size_t>(channel)); }
    int SampleTimeValue() override { return SampleTime; }
    void SetAddressBoxColour(int channel, Rgb colour) override {
        BoxColours.at(static_cast<std::size_t>(channel)) = colour;
    }
    void ShowRunControls(const RunControls& controls) override { Controls = controls; }
    void ShowCounter(const std::string& text) override { Counter = text; }
    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    void ShowPortError(const std::string& text) override { PortError = text; }
    void DrawChart(const std::function<void(tx::Canvas&)>& draw) override { draw(Canvas); }
    void StartSamplingTimer(int intervalMs) override {
        TimerMs = intervalMs;
        ++TimerStarts;
    }
    void StopSamplingTimer() override { TimerMs.reset(); }
    void ScheduleGapEnd(int ms) override { GapMs = ms; }
    void CancelGapEnd() override { GapMs.reset(); }
};

// How one controller answers a request: the value to report, or bytes of its own (empty: silence).
using Script = std::function<std::optional<Bytes>(int requestNumber)>;

inline Bytes ValueAnswer(bool rtu, int address, int word) {
    sim::LineSettings line;
    line.Address = address;
    line.IsRtu = rtu;
    return sim::FrameAnswer(line, {3, 4, static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF),
                                   0, 0});
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_.SetLocal(LocalTime{2024, 5, 6, 12, 5, 7, 300});
        link_.SetAnswerHandler([this](const LinkResult& result) { engine_.AnswerHandler(result); });
        port_.SetResponder([this](const Bytes& request) { return Respond(request); });
        engine_.FormShow(808);
    }

    // Framing of the line and of the simulated controllers.
    void UseRtu(int baud = 9600) {
        state_.CommSettings.IsRtu = true;
        state_.CommSettings.DataBits = 8;
        state_.CommSettings.BaudRate = baud;
    }
    bool Rtu() const { return state_.CommSettings.IsRtu; }

    // Controllers at these addresses answer PV = 250 + address unless scripted otherwise.
    void Addresses(std::vector<int> addresses) {
        view_.AddressBoxes.fill(0);
        for (std::size_t i = 0; i < addresses.size(); ++i) view_.AddressBoxes.at(i) = addresses[i];
    }

    Bytes Respond(const Bytes& request) {
        int address = request.empty() ? 0 : request[0];
        if (!Rtu() && request.size() >= 3) address = std::stoi(std::string(request.begin() + 1, request.begin() + 3), nullptr, 16);
        const int n = requests_[address]++;
        if (auto it = scripts_.find(address); it != scripts_.end()) {
            if (std::optional<Bytes> own = it->second(n)) return *own;
        }
        return ValueAnswer(Rtu(), address, 250 + address);
    }

    // Lets the line and the gap timer run until nothing more happens without a sampling tick.
    void Settle() {
        for (int guard = 0; guard < 1000; ++guard) {
            if (port_.Step()) continue;
            if (view_.GapMs) {
                clock_.Advance(*view_.GapMs);
                view_.GapMs.reset();
                engine_.GapElapsed();
                continue;
            }
            return;
        }
        FAIL() << "the line never came to rest";
    }
    // One tick of the sampling timer and everything it leads to.
    void Tick() {
        clock_.Advance(1000);
        engine_.Timer1Timer();
        Settle();
    }
    void Start() {
        engine_.StartBtClick();
        Settle();
    }

    const RecorderData& Data() const { return data_; }
    const RecorderChannel& Channel(int c) const { return data_.Channels.at(static_cast<std::size_t>(c)); }
    Bytes RecordValue(int c) const {
        const auto& r = data_.State.RecordBuffer;
        return {r.at(static_cast<std::size_t>(2 * c)), r.at(static_cast<std::size_t>(2 * c + 1))};
    }

    AppState state_;
    RecorderData data_;
    ScriptedComPort port_;
    ManualClock clock_{1000};
    SerialLink link_{port_, clock_, RecorderLinkPolicy(), &state_.PortOwner};
    RecordingRecorderView view_;
    RecorderEngine engine_{data_, link_, clock_, state_.CommSettings, view_};
    std::map<int, Script> scripts_;
    std::map<int, int> requests_;
};

}  // namespace tx::testing
