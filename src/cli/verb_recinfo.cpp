// txcli recinfo: what a record file holds.
#include <algorithm>
#include <iomanip>
#include <sstream>

#include "cli/cli_args.h"
#include "cli/verb_registry.h"
#include "device/record_file.h"
#include "recorder/recorder_chart.h"

namespace tx::cli {
namespace {

constexpr char kRecinfoHelp[] =
    "usage: txcli recinfo FILE.REC\n"
    "Prints a record file's header (the address of each used channel, the sampling time), the number of\n"
    "records, the time of day of the first and the last record, and for each used channel its lowest\n"
    "and highest value and the first record in which it had been dropped:\n"
    "  sampling time 1 s\n"
    "  records 3600\n"
    "  first 12:05:07.044  last 13:05:06.212\n"
    "  device 1 (addr 5)  min 24.8  max 31.0  dropped -\n"
    "  device 2 (addr 7)  min 20.1  max 22.0  dropped at 1711\n"
    "The millisecond is the low 8 bits the file keeps (000 to 255). A time that no clock shows (an hour past\n"
    "23, a minute or second past 59) is printed as \"out of range\", and records that do not end in the 'Z'\n"
    "the recorder writes are counted: either means the file was not written by the recorder.\n"
    "Exit code 0; 1 when the file cannot be read; 2 for bad arguments.\n";

// Running extremes of one channel over all records. AnyValue tells whether Min and Max hold a real
// value yet. DroppedAt stays -1 until the first record that carries the failure marker, then holds
// that record's index in the file.
struct ChannelSummary {
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    bool AnyValue = false;
    std::int64_t DroppedAt = -1;
};

// Any four bytes read as a time: a file that is no record file holds impossible ones.
std::string TimeText(const std::array<std::uint8_t, 4>& time) {
    // Out-of-range fields give back the shared marker text instead of digits. In-range fields 12,
    // 5, 7, 44 print as "12:05:07.044".
    if (!RecordTimeInRange(time.data())) return kTimeOutOfRange;
    std::ostringstream text;
    text << std::setfill('0') << std::setw(2) << int{time[0]} << ':' << std::setw(2) << int{time[1]} << ':'
         << std::setw(2) << int{time[2]} << '.' << std::setw(3) << int{time[3]};
    return text.str();
}

int RunRecinfo(const std::vector<std::string>& arguments, std::ostream& out) {
    const Options options(arguments, {}, {});
    if (options.Positional().size() != 1) throw UsageError("one record file is needed");
    RecordFileReader reader;
    if (!reader.Open(options.Positional()[0])) {
        throw VerbFailure("the record file cannot be opened, or is no record file");
    }
    const RecordHeader& header = reader.Header();
    std::array<ChannelSummary, kRecorderChannels> channels{};
    std::array<std::uint8_t, 4> firstTime{};
    std::array<std::uint8_t, 4> lastTime{};
    std::int64_t withoutEnd = 0;
    std::vector<RecordBytes> window;
    // Records are read one window of kReplayWindowRecords at a time. first is the file index of
    // the window's first record, so first + k is the index of record k in the whole file.
    for (std::int64_t first = 0; first < reader.RecordTotal(); first += kReplayWindowRecords) {
        if (!reader.ReadRaw(first, kReplayWindowRecords, window)) throw VerbFailure("the record file could not be read to its end");
        for (std::size_t k = 0; k < window.size(); ++k) {
            const RecordSample sample = DecodeRecord(window[k].data());
            // Only record 0 of the file sets firstTime. lastTime is overwritten on every record,
            // so it ends on the last one read.
            if (first == 0 && k == 0) firstTime = sample.Time;
            lastTime = sample.Time;
            // A record whose last byte is not the end mark is counted, not refused, so the summary
            // still covers the whole file.
            if (window[k][kRecordSize - 1] != kRecordEnd) ++withoutEnd;
            for (std::size_t c = 0; c < kRecorderChannels; ++c) {
                ChannelSummary& s = channels[c];
                const std::int32_t v = sample.Values[c];
                // A failure marker never enters min or max. Only its first record is kept: a
                // channel dropped at 1711 and again at 1900 still reports 1711.
                if (v == kFailureMarker) {
                    if (s.DroppedAt < 0) s.DroppedAt = first + static_cast<std::int64_t>(k);
                    continue;
                }
                // The first real value seeds both extremes, and every later value can only widen
                // them.
                s.Min = s.AnyValue ? std::min(s.Min, v) : v;
                s.Max = s.AnyValue ? std::max(s.Max, v) : v;
                s.AnyValue = true;
            }
        }
    }

    // A header sampling time of 0 stands for half a second; any other value is whole seconds.
    if (header.SampleTime == 0) {
        out << "sampling time 0.5 s\n";
    } else {
        out << "sampling time " << int{header.SampleTime} << " s\n";
    }
    out << "records " << reader.RecordTotal() << '\n';
    // With no records the time line is left out, because firstTime and lastTime were never filled.
    if (reader.RecordTotal() > 0) out << "first " << TimeText(firstTime) << "  last " << TimeText(lastTime) << '\n';
    if (withoutEnd > 0) out << "records without the closing 'Z' " << withoutEnd << '\n';
    for (std::size_t c = 0; c < kRecorderChannels; ++c) {
        // A channel whose header address is 0 is unused and prints nothing. Channel numbers print
        // 1-based, so c = 0 shows as device 1.
        if (header.Addresses[c] == 0) continue;
        const ChannelSummary& s = channels[c];
        out << "device " << c + 1 << " (addr " << int{header.Addresses[c]} << ")  min "
            << (s.AnyValue ? ValueBoxText(s.Min) : "-") << "  max " << (s.AnyValue ? ValueBoxText(s.Max) : "-")
            << "  dropped " << (s.DroppedAt < 0 ? std::string("-") : "at " + std::to_string(s.DroppedAt)) << '\n';
    }
    return 0;
}

[[maybe_unused]] const bool kRecinfoVerb =
    RegisterVerb({"recinfo", "show what a record file (.REC) holds", kRecinfoHelp, RunRecinfo});

}  // namespace
}  // namespace tx::cli
