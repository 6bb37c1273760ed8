// The record file (.REC): any bytes; header, record count and every record as the replay reads them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_file.h"
#include "device/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tx::RecordFileReader reader;
    const bool opened = reader.Open(tx::fuzz::FileWith(data, size, ".REC"));
    if (opened != (size >= static_cast<std::size_t>(tx::kRecordHeaderSize))) std::abort();
    if (!opened) return 0;
    const std::int64_t total = reader.RecordTotal();
    if (total != tx::RecordCountOfSize(size)) std::abort();
    std::vector<tx::RecordSample> samples;
    std::vector<tx::RecordBytes> raw;
    // The whole file, then windows that start inside, at the end and past it.
    const std::int64_t firsts[] = {0, total / 2, total - 1, total, total + 1};
    for (const std::int64_t first : firsts) {
        if (first < 0) continue;
        samples.clear();
        raw.clear();
        const bool read = reader.Read(first, total + 2, samples);
        const bool readRaw = reader.ReadRaw(first, total + 2, raw);
        if (read != readRaw || samples.size() != raw.size()) std::abort();
        if (static_cast<std::int64_t>(samples.size()) > std::max<std::int64_t>(0, total - first)) std::abort();
    }
    return 0;
}
