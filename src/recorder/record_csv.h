#pragma once
// A record file as CSV (RFC 4180, CR LF line ends) for spreadsheets and scripts: a header row "time", then
// one column per used channel named by its address ("device 1 (addr 5)"); one row per record with the time
// of day as HH:MM:SS.mmm, where mmm is the low 8 bits of the millisecond that the file keeps (000 to 255),
// or "out of range" for a time no clock shows (a file that is no record file), then each used channel's
// value with one decimal, or an empty field where the channel had been dropped.
#include <cstdint>
#include <ostream>
#include <string>

#include "device/record_file.h"

namespace tx {

std::string CsvHeaderRow(const RecordHeader& header);

// Every record of the open file, read one window at a time. False when the file could not be read to its
// end or `out` failed; `error` says which. `timesOutOfRange`, when given, counts the rows whose time is
// out of range.
bool WriteRecordCsv(const RecordFileReader& reader, std::ostream& out, std::string& error,
                    std::int64_t* timesOutOfRange = nullptr);

// The record file at `recordPath` into a CSV file at `csvPath`, which is replaced only by a complete one
// (core/atomic_file.h); a `csvPath` that is no regular file is refused with its text in `error`.
bool ExportRecordCsv(const std::string& recordPath, const std::string& csvPath, std::string& error,
                     std::int64_t* timesOutOfRange = nullptr);

}  // namespace tx
