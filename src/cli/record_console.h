#pragma once
// txcli record without windows: the recorder's view for a console. The address boxes and the sampling time
// come from the command line, the timers are Qt timers, the chart draws on nothing, and every completed
// sample becomes one line: the time of day, then each channel's value with one decimal, or "Err" for a
// channel that has been dropped.
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/record_file.h"
#include "recorder/recorder_data.h"
#include "recorder/recorder_engine.h"
#include "recorder/recorder_view.h"

namespace tx::cli {

// The line of the sample whose record is in `record`, for the first `channels` channels:
// "12:05:07  25.1  Err".
std::string SampleLine(const std::array<std::uint8_t, kRecordSize>& record, int channels);
// The sample's record shows every one of the first `channels` channels with a value.
bool SampleComplete(const std::array<std::uint8_t, kRecordSize>& record, int channels);

// Keeps each completed sample's record for its console line and, with --out, appends it to the record
// file as the sample completes.
class ConsoleRecordSink : public RecordSink {
public:
    explicit ConsoleRecordSink(std::string outPath) : outPath_(std::move(outPath)) {}

    bool BeginRecording(const RecordHeader& header) override;
    void AppendRecord(const RecordBytes& record) override;
    void EndRecording() override { writer_.Close(); }

    const RecordBytes& LastRecord() const { return last_; }
    // Why the file could not be created or written; empty while all is well.
    const std::string& Error() const { return error_; }

private:
    std::string outPath_;
    RecordFileWriter writer_;
    RecordBytes last_{};
    std::string error_;
};

class ConsoleRecorderView : public RecorderView {
public:
    ConsoleRecorderView(const std::vector<int>& addresses, int sampleTime, const RecorderData& data);

    void SetTimerHandlers(std::function<void()> timer1, std::function<void()> gapEnd);
    // Called after every completed sample, with the sample's record.
    void SetSampleHandler(std::function<void()> handler) { sampleHandler_ = std::move(handler); }
    // Called when the acquisition has gone from running to idle.
    void SetIdleHandler(std::function<void()> handler) { idleHandler_ = std::move(handler); }
    const std::string& PortError() const { return portError_; }

    std::string MaxScaleText() override { return "100"; }
    std::string MinScaleText() override { return "0"; }
    void ShowScaleRange(std::int32_t, std::int32_t) override {}
    void ShowAutoMode() override {}
    void ShowValueBox(int, const std::string&) override {}
    void ShowTimeLabel(const std::string&) override {}
    int AddressBoxValue(int channel) override;
    int SampleTimeValue() override { return sampleTime_; }
    void SetAddressBoxColour(int, Rgb) override {}
    void ShowRunControls(const RunControls& controls) override;
    void ShowCounter(const std::string& text) override;
    void ShowStatus(const std::string&) override {}
    // Said on standard error at once.
    void ShowChannelDropped(int channel, int address, const std::string& why) override;
    void ShowPortError(const std::string& text) override { portError_ = text; }
    void DrawChart(const std::function<void(Canvas&)>& draw) override;
    void StartSamplingTimer(int intervalMs) override { timer1_.start(intervalMs); }
    void StopSamplingTimer() override { timer1_.stop(); }
    void ScheduleGapEnd(int ms) override { gapTimer_.start(ms); }
    void CancelGapEnd() override { gapTimer_.stop(); }

private:
    std::vector<int> addresses_;
    int sampleTime_;
    const RecorderData& data_;
    QTimer timer1_;
    QTimer gapTimer_;
    bool running_ = false;
    std::string portError_;
    std::function<void()> sampleHandler_;
    std::function<void()> idleHandler_;
};

}  // namespace tx::cli
