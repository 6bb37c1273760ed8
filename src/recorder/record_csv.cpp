#include "recorder/record_csv.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/save_target.h"

namespace tx {

namespace {

constexpr char kRowEnd[] = "\r\n";
// The longest row: the time (12), and ten fields of a comma, a sign, four digits, a point and a digit.
constexpr std::size_t kLongestRow = 12 + kRecorderChannels * 8 + 2;

char* TwoDigits(unsigned value, char* out) {
    *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

// Tenths with one decimal: "-0.5", "25.0".
char* Tenths(std::int32_t value, char* out) {
    if (value < 0) *out++ = '-';
    const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    char digits[8];
    int n = 0;
    unsigned whole = magnitude / 10;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (n > 0) *out++ = digits[--n];
    *out++ = '.';
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

char* Time(const RecordBytes& record, char* out) {
    out = TwoDigits(record[kRecordTimeOffset], out);
    *out++ = ':';
    out = TwoDigits(record[kRecordTimeOffset + 1], out);
    *out++ = ':';
    out = TwoDigits(record[kRecordTimeOffset + 2], out);
    *out++ = '.';
    const unsigned ms = record[kRecordTimeOffset + 3];
    *out++ = static_cast<char>('0' + ms / 100);
    return TwoDigits(ms, out);
}

// The words for a time no clock shows take the place of HH:MM:SS.mmm, which is as long.
static_assert(sizeof kTimeOutOfRange - 1 == 12);

// Writes the row of one record at `out` (room for kLongestRow characters); returns its end.
char* Row(const RecordHeader& header, const RecordBytes& record, char* out) {
    if (!RecordTimeInRange(record.data() + kRecordTimeOffset)) {
        out = std::copy_n(kTimeOutOfRange, sizeof kTimeOutOfRange - 1, out);
    } else {
        out = Time(record, out);
    }
    for (std::size_t c = 0; c < kRecorderChannels; ++c) {
        if (header.Addresses[c] == 0) continue;
        *out++ = ',';
        const std::uint8_t high = record[2 * c];
        const std::uint8_t low = record[2 * c + 1];
        if (high == kMarkerHigh && low == kMarkerLow) continue;
        out = Tenths(static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low)), out);
    }
    *out++ = kRowEnd[0];
    *out++ = kRowEnd[1];
    return out;
}

// Every row of the file, a window of records at a time, into put(bytes, size), which returns false when
// they could not be written; counts the records whose time is out of range.
template <typename Put>
bool WriteRows(const RecordFileReader& reader, Put put, std::string& error, std::int64_t& timesOutOfRange) {
    timesOutOfRange = 0;
    const RecordHeader& header = reader.Header();
    const std::string head = CsvHeaderRow(header);
    if (!put(head.data(), head.size())) {
        error = "the CSV could not be written";
        return false;
    }
    std::vector<RecordBytes> records;
    records.reserve(kReplayWindowRecords);
    std::vector<char> block(kLongestRow * kReplayWindowRecords);
    for (std::int64_t first = 0; first < reader.RecordTotal(); first += kReplayWindowRecords) {
        if (!reader.ReadRaw(first, kReplayWindowRecords, records)) {
            error = "the record file could not be read to its end";
            return false;
        }
        char* end = block.data();
        for (const RecordBytes& record : records) {
            if (!RecordTimeInRange(record.data() + kRecordTimeOffset)) ++timesOutOfRange;
            end = Row(header, record, end);
        }
        if (!put(block.data(), static_cast<std::size_t>(end - block.data()))) {
            error = "the CSV could not be written";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string CsvHeaderRow(const RecordHeader& header) {
    std::string row = "time";
    for (int c = 0; c < kRecorderChannels; ++c) {
        const int address = header.Addresses[static_cast<std::size_t>(c)];
        if (address == 0) continue;
        row += ",device " + std::to_string(c + 1) + " (addr " + std::to_string(address) + ")";
    }
    return row + kRowEnd;
}

bool WriteRecordCsv(const RecordFileReader& reader, std::ostream& out, std::string& error,
                    std::int64_t* timesOutOfRange) {
    std::int64_t outOfRange = 0;
    const bool written = WriteRows(
        reader,
        [&out](const char* bytes, std::size_t size) {
            out.write(bytes, static_cast<std::streamsize>(size));
            return static_cast<bool>(out);
        },
        error, outOfRange);
    if (timesOutOfRange != nullptr) *timesOutOfRange = outOfRange;
    if (!written) return false;
    out.flush();
    if (!out) error = "the CSV could not be written";
    return static_cast<bool>(out);
}

bool ExportRecordCsv(const std::string& recordPath, const std::string& csvPath, std::string& error,
                     std::int64_t* timesOutOfRange) {
    // Refused before the record file is even read: the CSV could not go there anyway.
    if (std::string refusal = SaveTargetRefusal(csvPath); !refusal.empty()) {
        error = std::move(refusal);
        return false;
    }
    RecordFileReader reader;
    if (!reader.Open(recordPath)) {
        error = "the record file cannot be opened, or is no record file";
        return false;
    }
    // Replaced as the other saves are: an export that fails half-way, or a crash, leaves any earlier file.
    FileReplacement file(csvPath);
    if (!file.Good()) {
        error = "the CSV file cannot be created";
        return false;
    }
    std::int64_t outOfRange = 0;
    const bool written = WriteRows(
        reader, [&file](const char* bytes, std::size_t size) { return file.Write(bytes, size); }, error, outOfRange);
    if (timesOutOfRange != nullptr) *timesOutOfRange = outOfRange;
    if (!written) return false;
    if (!file.Commit()) {
        error = "the CSV file cannot be put in place";
        return false;
    }
    return true;
}

}  // namespace tx
