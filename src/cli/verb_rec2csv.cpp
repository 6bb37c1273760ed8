// txcli rec2csv: a record file as CSV.
#include <iostream>

#include "cli/cli_args.h"
#include "cli/verb_registry.h"
#include "recorder/record_csv.h"

namespace tx::cli {
namespace {

constexpr char kRec2csvHelp[] =
    "usage: txcli rec2csv FILE.REC [--out FILE.csv]\n"
    "Converts a record file into CSV (RFC 4180, CR LF line ends), to standard output or to FILE.csv.\n"
    "The first row is time, then one column per used channel named by its address, e.g.\n"
    "  time,device 1 (addr 5),device 2 (addr 7)\n"
    "  12:05:07.044,25.0,24.8\n"
    "  12:05:08.046,25.1,\n"
    "The time of day is HH:MM:SS.mmm, where mmm is the low 8 bits of the millisecond, all that the file\n"
    "keeps (000 to 255); values have one decimal; a dropped channel's field is empty. A time that no clock\n"
    "shows (an hour past 23, a minute or second past 59) is written as \"out of range\": the file was not\n"
    "written by the recorder.\n"
    "Exit code 0 when every record was converted; 1 when the file cannot be read, the CSV written, or a\n"
    "record's time is out of range (the CSV is still written); 2 for bad arguments.\n";

int RunRec2csv(const std::vector<std::string>& arguments, std::ostream& out) {
    const Options options(arguments, {}, {"--out"});
    if (options.Positional().size() != 1) throw UsageError("one record file is needed");
    const std::string& path = options.Positional()[0];
    std::string error;
    std::int64_t outOfRange = 0;
    // With --out the export writes the named file; otherwise the reader is opened here and the CSV
    // goes to the verb's output stream. Both paths count out-of-range times into the same counter.
    if (const std::string* csv = options.Value("--out")) {
        if (!ExportRecordCsv(path, *csv, error, &outOfRange)) throw VerbFailure(error);
    } else {
        RecordFileReader reader;
        // Open gives only true or false, so a missing file and a file that is no record file share
        // one message.
        if (!reader.Open(path)) throw VerbFailure("the record file cannot be opened, or is no record file");
        if (!WriteRecordCsv(reader, out, error, &outOfRange)) throw VerbFailure(error);
    }
    // This check runs only after the whole CSV has been written, so the output keeps every record
    // and only the exit code turns to 1. For example, 3 bad times give "the time of 3 records is
    // …".
    if (outOfRange > 0) {
        throw VerbFailure("the time of " + std::to_string(outOfRange) + (outOfRange == 1 ? " record is " : " records is ") +
                          kTimeOutOfRange + ": the file was not written by the recorder");
    }
    return 0;
}

[[maybe_unused]] const bool kRec2csvVerb =
    RegisterVerb({"rec2csv", "convert a record file (.REC) into CSV", kRec2csvHelp, RunRec2csv});

}  // namespace
}  // namespace tx::cli
