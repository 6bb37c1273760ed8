// The record file's figures, on a file of 1,000,000 records (25 MB) that the benchmark makes:
//  - replay jumps to 20 random positions: the load of the replay window from the file and the full redraw
//    of the chart on the Qt image canvas (goal <= 30 ms median), with the memory the replay holds;
//  - rec2csv throughput on the same file (goal >= 50 MB/s of record file).
//   bench_record_file [RECORDS]     (default 1000000)
#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "recorder/record_csv.h"
#include "recorder/replay_engine.h"
#include "support/scratch_dir.h"
#include "core/qt/image_canvas.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each chart draws into a QImage sized from the chart's geometry once SetWidth has been given this
// width.
constexpr int kWidth = 808;
// Both timings below report medians: twenty jump times and five export rates.
constexpr int kJumps = 20;
constexpr int kCsvRounds = 5;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy and returns the upper middle value. With the 20 jump times that is index 10, the
// eleventh smallest; with the 5 export rates it is index 2. Callers always pass a non-empty
// vector.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The second field of /proc/self/statm counts resident pages. It is scaled by the page size in KB,
// so with 4096-byte pages 1000 pages give 4000 KB.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The window's controls as far as the replay needs them: the jump target is typed into the counter.
class BenchView : public tx::RecorderView, public tx::ReplayView {
public:
    // Target of every DrawChart; main sizes it to the chart's paint area before the replay opens.
    QImage Image;
    QFont Font;
    // main writes the jump target here before each jump, LoopCntText hands it to the replay, and
    // ShowCounter overwrites it with whatever the replay displays.
    std::string Counter;

    std::string MaxScaleText() override { return "100"; }
    std::string MinScaleText() override { return "0"; }
    void ShowScaleRange(std::int32_t, std::int32_t) override {}
    void ShowAutoMode() override {}
    void ShowValueBox(int, const std::string&) override {}
    void ShowTimeLabel(const std::string&) override {}
    // Channel 0 gets address 1 and so on, matching the addresses MakeFile writes into the header.
    int AddressBoxValue(int channel) override { return channel + 1; }
    int SampleTimeValue() override { return 1; }
    void SetAddressBoxColour(int, tx::Rgb) override {}
    void ShowRunControls(const tx::RunControls&) override {}
    void ShowCounter(const std::string& text) override { Counter = text; }
    void ShowStatus(const std::string&) override {}
    void ShowPortError(const std::string&) override {}
    // A fresh canvas wraps the same image on each draw, so each redraw repaints the one image.
    void DrawChart(const std::function<void(tx::Canvas&)>& draw) override {
        tx::ImageCanvas canvas(Image, Font);
        draw(canvas);
    }
    void StartSamplingTimer(int) override {}
    void StopSamplingTimer() override {}
    void ScheduleGapEnd(int) override {}
    void CancelGapEnd() override {}

    void ShowReplayMode(bool) override {}
    void ShowPlayControls(const tx::PlayControls&) override {}
    void SetTrackBarRange(std::int64_t) override {}
    void SetTrackBarPosition(std::int64_t) override {}
    std::string LoopCntText() override { return Counter; }
    void ShowAddressBox(int, int) override {}
    void ShowSampleTime(int) override {}
    void ClearValueBoxes() override {}
};

// Messages and confirmations go to stderr and every question is answered yes, so no dialog can
// stall a timed run.
class SilentPrompter : public tx::Prompter {
public:
    void ShowMessage(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "bench: %s\n", text.c_str());
    }
    bool ConfirmOkCancel(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "bench: %s\n", text.c_str());
        return true;
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

// Both the open and the save choices return the one path, so opening replay needs no user.
class OneFile : public tx::FileChooser {
public:
    explicit OneFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return path_; }
    std::optional<std::string> ChooseFileToSave(const std::string&) override { return path_; }

private:
    std::string path_;
};

// Ten channels of wandering values, one in twenty records of channel 10 the failure marker.
void MakeFile(const std::string& path, std::int64_t records) {
    std::ofstream out(path, std::ios::binary);
    // The header is zero apart from bytes 0 to 9, which hold 1 to 10, and byte 10, set to 1.
    std::string header(tx::kRecordHeaderSize, '\0');
    for (int c = 0; c < tx::kRecorderChannels; ++c) header[static_cast<std::size_t>(c)] = static_cast<char>(c + 1);
    header[10] = 1;
    out << header;
    std::string block;
    for (std::int64_t k = 0; k < records; ++k) {
        char r[tx::kRecordSize] = {};
        for (int c = 0; c < tx::kRecorderChannels; ++c) {
            // Each value is a sawtooth per channel, written big-endian in bytes 2c and 2c+1. For
            // record 5 of channel 0 it is 200 + 15 = 215; for channel 9 it starts at 200 - 180 =
            // 20.
            auto v = static_cast<std::uint16_t>(200 + (k * (c + 3)) % 400 - 20 * c);
            if (c == 9 && k % 20 == 0) v = 0x80A5;
            r[2 * c] = static_cast<char>(v >> 8);
            r[2 * c + 1] = static_cast<char>(v & 0xFF);
        }
        // Bytes 20 to 22 treat k as seconds, so record 3725 reads 1 h 2 min 5 s. Byte 23 is k mod
        // 256 and byte 24 is 'Z'.
        r[20] = static_cast<char>(k / 3600 % 24);
        r[21] = static_cast<char>(k / 60 % 60);
        r[22] = static_cast<char>(k % 60);
        r[23] = static_cast<char>(k % 256);
        r[24] = 'Z';
        block.append(r, sizeof r);
        // Records are written in blocks of about 1 MiB rather than one by one.
        if (block.size() >= 1 << 20) {
            out << block;
            block.clear();
        }
    }
    out << block;
}

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform unless one is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Record counts below 10000 are raised to 10000.
    const std::int64_t records = argc > 1 ? std::max(10000L, std::atol(argv[1])) : 1000000;
    tx::test::ScratchDir dir;
    const std::string path = dir.File("bench.REC");
    MakeFile(path, records);
    const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    auto data = std::make_unique<tx::RecorderData>();
    BenchView view;
    SilentPrompter prompter;
    OneFile files(path);
    tx::RecorderChart chart(*data, view);
    chart.SetWidth(kWidth);
    view.Image = QImage(chart.Geometry().PaintWidth, chart.Geometry().PaintHeight, QImage::Format_RGB32);
    tx::ReplayEngine replay(*data, chart, view, view, prompter, files);

    // This baseline comes before the replay opens the file, so the first difference includes the
    // opening.
    const long before = ResidentKb();
    // The file comes from OneFile; if the replay did not start, the jumps would measure nothing.
    replay.RePlayBtClick(true);
    if (!replay.InReplay()) {
        std::fprintf(stderr, "bench: the file did not open\n");
        return 1;
    }
    // The fixed seed gives the same 20 targets on every run, drawn from 0 to records inclusive.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::int64_t> position(0, records);
    std::vector<double> jumps;
    long afterFirst = 0;
    long highest = 0;
    for (int i = 0; i < kJumps; ++i) {
        view.Counter = std::to_string(position(random));
        const auto t0 = Clock::now();
        // The timed span is only this call, which loads the window around the typed position and
        // redraws the chart.
        replay.LoopCntKeyUp(true);
        jumps.push_back(Ms(Clock::now() - t0));
        // highest keeps the peak resident size. Its value after the first jump splits the growth
        // into the opening part and the later jumps.
        highest = std::max(highest, ResidentKb());
        if (i == 0) afterFirst = highest;
    }
    const double jumpMs = Median(jumps);
    std::printf("replay of %lld records (%.1f MB), W = %d, 10 channels, Qt image canvas\n",
                static_cast<long long>(records), fileMb, kWidth);
    std::printf("  jump (window load + full redraw) median %.2f ms  worst %.2f ms  goal <= 30 ms: %s\n", jumpMs,
                *std::max_element(jumps.begin(), jumps.end()), jumpMs <= 30.0 ? "met" : "NOT met");
    // The window's size in KB is its capacity times the size of one RecordSample.
    std::printf("  replay window %zu records (%zu KB); resident memory: +%ld KB by the opening and the first jump "
                "(painter and fonts included), +%ld KB over the other %d jumps\n",
                replay.WindowCapacity(), replay.WindowCapacity() * sizeof(tx::RecordSample) / 1024,
                afterFirst - before, highest - afterFirst, kJumps - 1);

    std::vector<double> rates;
    const std::string csv = dir.File("bench.csv");
    for (int round = 0; round < kCsvRounds; ++round) {
        std::string error;
        const auto t0 = Clock::now();
        // Each round rewrites the same CSV file.
        if (!tx::ExportRecordCsv(path, csv, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            return 1;
        }
        // The rate is record-file megabytes over seconds, so 25 MB exported in 0.5 s counts as 50
        // MB/s.
        rates.push_back(fileMb / (Ms(Clock::now() - t0) / 1000.0));
    }
    const double rate = Median(rates);
    std::printf("rec2csv of the same file into a CSV file (%.1f MB)  median %.0f MB/s  goal >= 50 MB/s: %s\n",
                static_cast<double>(std::filesystem::file_size(csv)) / 1e6, rate, rate >= 50.0 ? "met" : "NOT met");
    return 0;
}
