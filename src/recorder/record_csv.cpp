#include "recorder/record_csv.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace tx {

namespace {

constexpr char kRowEnd[] = "\r\n";

void AppendTwoDigits(unsigned value, std::string& out) {
    out.push_back(static_cast<char>('0' + value / 10 % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// Tenths with one decimal: "-0.5", "25.0".
void AppendTenths(std::int32_t value, std::string& out) {
    if (value < 0) out.push_back('-');
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    char digits[8];
    int n = 0;
    const unsigned whole = magnitude / 10;
    unsigned rest = whole;
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (n > 0) out.push_back(digits[--n]);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + magnitude % 10));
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

void AppendCsvRow(const RecordHeader& header, const RecordBytes& record, std::string& out) {
    AppendTwoDigits(record[kRecordTimeOffset], out);
    out.push_back(':');
    AppendTwoDigits(record[kRecordTimeOffset + 1], out);
    out.push_back(':');
    AppendTwoDigits(record[kRecordTimeOffset + 2], out);
    out.push_back('.');
    const unsigned ms = record[kRecordTimeOffset + 3];
    out.push_back(static_cast<char>('0' + ms / 100));
    AppendTwoDigits(ms, out);
    for (std::size_t c = 0; c < kRecorderChannels; ++c) {
        if (header.Addresses[c] == 0) continue;
        out.push_back(',');
        const std::uint8_t high = record[2 * c];
        const std::uint8_t low = record[2 * c + 1];
        if (high == kMarkerHigh && low == kMarkerLow) continue;
        AppendTenths(static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low)), out);
    }
    out += kRowEnd;
}

bool WriteRecordCsv(const RecordFileReader& reader, std::ostream& out, std::string& error) {
    const RecordHeader& header = reader.Header();
    out << CsvHeaderRow(header);
    std::vector<RecordBytes> records;
    records.reserve(kReplayWindowRecords);
    std::string block;
    for (std::int64_t first = 0; first < reader.RecordTotal(); first += kReplayWindowRecords) {
        if (!reader.ReadRaw(first, kReplayWindowRecords, records)) {
            error = "the record file could not be read to its end";
            return false;
        }
        block.clear();
        for (const RecordBytes& record : records) AppendCsvRow(header, record, block);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        if (!out) {
            error = "the CSV could not be written";
            return false;
        }
    }
    out.flush();
    if (!out) error = "the CSV could not be written";
    return static_cast<bool>(out);
}

bool ExportRecordCsv(const std::string& recordPath, const std::string& csvPath, std::string& error) {
    RecordFileReader reader;
    if (!reader.Open(recordPath)) {
        error = "the record file cannot be opened, or is no record file";
        return false;
    }
    // Written beside it first, so an export that fails half-way leaves any earlier file as it was.
    const std::string part = csvPath + ".part";
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "the CSV file cannot be created";
            return false;
        }
        written = WriteRecordCsv(reader, out, error);
        out.close();
        if (written && !out) {
            error = "the CSV could not be written";
            written = false;
        }
    }
    if (written && std::rename(part.c_str(), csvPath.c_str()) != 0) {
        error = "the CSV file cannot be put in place";
        written = false;
    }
    if (!written) std::remove(part.c_str());
    return written;
}

}  // namespace tx
