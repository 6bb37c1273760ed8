/*
 * The console side of txcli record: the recorder's view, with Qt timers and a chart drawn on a
 * canvas that does nothing, and a sink that keeps the last record and may append each one to a
 * file. SampleLine and SampleComplete read a record's bytes: each channel is a signed 16-bit
 * value, high byte first, at offset 2·channel, where a marker pair means no value; the time of day
 * sits at kRecordTimeOffset. ShowCounter and ShowRunControls turn the engine's display calls into
 * the sample and idle callbacks.
 */
#include "cli/record_console.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "core/message_texts.h"
#include "recorder/recorder_chart.h"

namespace tx::cli {

namespace {

// The chart is not shown on a console.
class NoCanvas : public Canvas {
public:
    void FillRect(const CanvasRect&, Rgb) override {}
    void FrameRect(const CanvasRect&, Rgb) override {}
    void Line(CanvasPoint, CanvasPoint, Rgb, LineStyle) override {}
    void Text(CanvasPoint, const std::string&, Rgb) override {}
    int TextWidth(const std::string&) const override { return 0; }
    void CopyRect(const CanvasRect&, CanvasPoint) override {}
};

bool IsMarker(const std::array<std::uint8_t, kRecordSize>& record, int channel) {
    return record[static_cast<std::size_t>(2 * channel)] == kMarkerHigh &&
           record[static_cast<std::size_t>(2 * channel + 1)] == kMarkerLow;
}

}  // namespace

std::string SampleLine(const std::array<std::uint8_t, kRecordSize>& record, int channels) {
    std::ostringstream line;
    line << std::setfill('0') << std::setw(2) << int{record[kRecordTimeOffset]} << ':' << std::setw(2)
         << int{record[kRecordTimeOffset + 1]} << ':' << std::setw(2) << int{record[kRecordTimeOffset + 2]};
    line << std::setfill(' ');
    for (int c = 0; c < channels && c < kRecorderChannels; ++c) {
        const auto high = record[static_cast<std::size_t>(2 * c)];
        const auto low = record[static_cast<std::size_t>(2 * c + 1)];
        // High 0xFF and low 0x38 give -200, because the pair is read as signed.
        const std::int32_t value = static_cast<std::int16_t>((high << 8) | low);
        line << "  " << (IsMarker(record, c) ? std::string("Err") : ValueBoxText(value));
    }
    return line.str();
}

bool SampleComplete(const std::array<std::uint8_t, kRecordSize>& record, int channels) {
    for (int c = 0; c < channels && c < kRecorderChannels; ++c) {
        if (IsMarker(record, c)) return false;
    }
    return true;
}

bool ConsoleRecordSink::BeginRecording(const RecordHeader& header) {
    // A file that cannot be created is noted in error_, but true is still returned, so recording
    // goes on without the file.
    if (!outPath_.empty() && !writer_.Create(outPath_, header)) error_ = writer_.Error();
    return true;
}

void ConsoleRecordSink::AppendRecord(const RecordBytes& record) {
    last_ = record;
    // Appending is tried only while the file is open, so after a failed create each record is only
    // kept.
    if (writer_.IsOpen() && !writer_.Append(record)) error_ = writer_.Error();
}

ConsoleRecorderView::ConsoleRecorderView(const std::vector<int>& addresses, int sampleTime,
                                         const RecorderData& data)
    : addresses_(addresses), sampleTime_(sampleTime), data_(data) {
    // The gap timer fires once for each ScheduleGapEnd, with precise timing.
    gapTimer_.setSingleShot(true);
    gapTimer_.setTimerType(Qt::PreciseTimer);
}

void ConsoleRecorderView::SetTimerHandlers(std::function<void()> timer1, std::function<void()> gapEnd) {
    QObject::connect(&timer1_, &QTimer::timeout, std::move(timer1));
    QObject::connect(&gapTimer_, &QTimer::timeout, std::move(gapEnd));
}

// Channels beyond the given addresses read as address 0.
int ConsoleRecorderView::AddressBoxValue(int channel) {
    return channel >= 0 && static_cast<std::size_t>(channel) < addresses_.size()
               ? addresses_[static_cast<std::size_t>(channel)]
               : 0;
}

void ConsoleRecorderView::ShowRunControls(const RunControls& controls) {
    // Only the change from running to idle calls the idle handler; idle calls that repeat do
    // nothing.
    const bool wasRunning = std::exchange(running_, controls.Acquiring);
    if (wasRunning && !controls.Acquiring && idleHandler_) idleHandler_();
}

void ConsoleRecorderView::ShowCounter(const std::string& /*text*/) {
    // The counter moves on after every completed sample; at the start it is reset to zero.
    if (data_.State.SampleCount > 0 && sampleHandler_) sampleHandler_();
}

void ConsoleRecorderView::ShowChannelDropped(int channel, int address, const std::string& why) {
    std::cerr << msg::kDevicePrefix << channel + 1 << " (address " << address << ") dropped: " << why << '\n'
              << std::flush;
}

void ConsoleRecorderView::DrawChart(const std::function<void(Canvas&)>& draw) {
    NoCanvas canvas;
    draw(canvas);
}

}  // namespace tx::cli
