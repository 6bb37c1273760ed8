#pragma once
// The recorder's acquisition: up to ten controllers sampled on the main window's ComPort1, one sweep of
// back-to-back requests per tick of the sampling timer, each good answer leading straight to the request
// of the next channel with an address, the last one completing the sample for the chart.
//
// The RTU gap between the requests of a sweep is not waited for inside a handler: the answer handler asks
// the view for a short timer (ScheduleGapEnd) and returns, and GapElapsed sends the next request once more
// than 20 ms have passed since the answer's handling began. So the window repaints, stops and closes during
// a sweep; the sampling timer meanwhile sends nothing (GapPending).
//
// A failed transaction is retried at the next tick of the sampling timer; the third failure in a row drops
// the channel (red address box, failure marker in every later sample), and when every channel has been
// dropped the acquisition stops as with Stop.
#include <cstdint>
#include <optional>

#include "core/comm_settings.h"
#include "link/clock.h"
#include "link/serial_link.h"
#include "device/record_file.h"
#include "recorder/recorder_chart.h"
#include "recorder/recorder_data.h"
#include "recorder/recorder_view.h"

namespace tx {

// ComAddr0 at start; the other address boxes start at 0.
inline constexpr int kFirstAddressDefault = 1;
inline constexpr int kSampleTimeDefault = 1;
inline constexpr int kHalfSecondMs = 500;
inline constexpr int kDropAfterFailures = 3;
// More good answers in a row than this that came only after the time-out drop the channel, as in the monitor.
inline constexpr int kMaxLateAnswers = 3;

// SampleTime x 1000 ms, or 500 ms for 0.
int SamplingIntervalOf(int sampleTime);
// " " + the count as at least seven digits.
std::string CounterText(std::int32_t sampleCount);
inline constexpr char kCounterAtStart[] = " 00000000";

// Where the completed samples of an acquisition go to be kept: the window's record file, txcli's --out.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // An acquisition starts with this header. False: the operator called the start off (the overwrite
    // question answered with Cancel); the acquisition does not start.
    virtual bool BeginRecording(const RecordHeader& header) = 0;
    // Each completed sample, in order, as its sample completes.
    virtual void AppendRecord(const RecordBytes& record) = 0;
    // The acquisition has stopped.
    virtual void EndRecording() = 0;
};

class RecorderEngine {
public:
    // link: ComPort1's transaction in its recorder mode; its answers come to AnswerHandler (the owner of
    // the link routes them). settings: the program's communication settings, read at every start.
    RecorderEngine(RecorderData& data, SerialLink& link, Clock& clock, const CommSettings& settings,
                   RecorderView& view);

    // Samples go to `sink` from the next start on; null: they are not kept.
    void SetRecordSink(RecordSink* sink) { sink_ = sink; }

    RecorderData& Data() { return data_; }
    RecorderChart& Chart() { return chart_; }

    // Window events.
    void FormShow(int windowWidth);
    void FormClose();
    void StartBtClick();          // Start, or Stop while acquiring
    // Show or hide channel `tag` (0 to 9); false when the channel has no address and nothing changed.
    bool DevicePL0Click(int tag);
    void Timer1Timer();
    void GapElapsed();
    // Display and background boxes of the chart.
    void DisplayMdChange(bool autoScale);
    void BGColorChange(int colourIndex);
    // Paint of the chart box.
    void PaintChart(Canvas& canvas) { chart_.Repaint(canvas); }

    // ComPort1's answer, or its time-out.
    void AnswerHandler(const LinkResult& result);

    // Operations the rest of the recorder uses.
    void SendRequest();
    void CompleteSample();
    void StopAcquisition();

private:
    RecorderChannel& Channel(int index) { return data_.Channels[static_cast<std::size_t>(index)]; }
    int NextChannelFrom(int index) const;  // first channel from index on with an address; 10 when none
    void EndAcquisition();                 // Stop: counters reset, Acquiring off, stop routine
    void ResetFailures();
    void TakeAddressBoxes(bool failedToo);
    void RecomputeAnyChannelShown();
    void ShowAddressColours();
    void ShowControls();
    // Bytes that are no answer to the read: another address or function, a wrong length or check field.
    static bool IsMisfit(int status);
    void ChannelFailed(int status);
    void DropChannel(const std::string& why);
    void ContinueSweep(std::int64_t handlingBeganMs);
    RecordHeader HeaderOfStart();

    RecorderData& data_;
    RecorderState& state_;
    SerialLink& link_;
    Clock& clock_;
    const CommSettings& settings_;
    RecorderView& view_;
    RecorderChart chart_;
    RecordSink* sink_ = nullptr;
    std::optional<std::int64_t> gapSinceMs_;  // start of the RTU gap before the next request
};

}  // namespace tx
