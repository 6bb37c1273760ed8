#pragma once
// The record file (.REC): a 12-byte header (the ten channels' bus addresses, the sampling time in seconds
// with 0 for half a second, a zero byte) followed by one 25-byte record per completed sample (ten signed
// 16-bit values in tenths, high byte first, 0x80 0xA5 for a dropped channel; hour, minute, second, the low
// 8 bits of the millisecond; 'Z'). There is no count: N = (size - 12) / 25, a partial last record is not
// one, and the 'Z' is not checked on reading.
//
// The reader reads the records asked for and nothing else, so a file of any size is read with a buffer
// of a bounded number of records. The writer appends each record with one write to the system as its
// sample completes, so a crash or a kill of the program loses at most the sample in progress.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tx {

inline constexpr int kRecorderChannels = 10;
inline constexpr int kRecordSize = 25;             // one completed sample
inline constexpr int kRecordTimeOffset = 20;       // hour, minute, second, low byte of the millisecond
inline constexpr std::uint8_t kRecordEnd = 'Z';
inline constexpr std::uint8_t kMarkerHigh = 0x80;  // a dropped channel's bytes in a record: 0x80 0xA5
inline constexpr std::uint8_t kMarkerLow = 0xA5;
inline constexpr std::int32_t kFailureMarker = -32603;  // the same pattern as a signed value

inline constexpr int kRecordHeaderSize = 12;
inline constexpr int kRecordHeaderSampleTime = 10;
inline constexpr int kReplayWindowRecords = 4096;  // records of a file held in memory at most

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

struct RecordHeader {
    std::array<std::uint8_t, kRecorderChannels> Addresses{};  // 0: channel unused
    std::uint8_t SampleTime = 0;                              // seconds; 0: half a second
};

// One record as the chart takes it: the values signed (the failure marker reads as kFailureMarker) and
// the four time bytes.
struct RecordSample {
    std::array<std::int32_t, kRecorderChannels> Values{};
    std::array<std::uint8_t, 4> Time{};
};

std::array<std::uint8_t, kRecordHeaderSize> EncodeRecordHeader(const RecordHeader& header);
RecordHeader DecodeRecordHeader(const std::uint8_t* bytes);  // kRecordHeaderSize bytes
RecordSample DecodeRecord(const std::uint8_t* bytes);        // kRecordSize bytes

// Whether the four time bytes (hour, minute, second, millisecond's low byte) are a time a clock shows; a
// file that is no record file holds times past 23:59:59. The words said for one that is not.
bool RecordTimeInRange(const std::uint8_t* time);
inline constexpr char kTimeOutOfRange[] = "out of range";

// N of a file of `fileSize` bytes; 0 for a file shorter than its header.
std::int64_t RecordCountOfSize(std::uint64_t fileSize);

// The open file of a replay: its header and N, taken when it is opened. Records are read by number, each
// read opening the file anew, as a file may be replaced between two reads.
class RecordFileReader {
public:
    // False (with nothing changed) when the file cannot be opened or read, is no plain file, or is shorter
    // than its header.
    bool Open(const std::string& path);

    const std::string& Path() const { return path_; }
    const RecordHeader& Header() const { return header_; }
    std::int64_t RecordTotal() const { return total_; }

    // Records first ... first + count - 1 (count clipped to N and to kReplayWindowRecords) into `out`.
    // False when the file can no longer be opened or holds fewer records than it did; `out` then holds the
    // records that could be read.
    bool Read(std::int64_t first, std::int64_t count, std::vector<RecordSample>& out) const;

    // The same, as the 25 bytes of each record.
    bool ReadRaw(std::int64_t first, std::int64_t count, std::vector<RecordBytes>& out) const;

private:
    std::string path_;
    RecordHeader header_;
    std::int64_t total_ = 0;
};

// The file of a running acquisition. Every failure is kept as a text for the operator.
class RecordFileWriter {
public:
    RecordFileWriter() = default;
    ~RecordFileWriter() { Close(); }
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    // Creates the file (an existing one is emptied) and writes the header. False: Error() says why.
    bool Create(const std::string& path, const RecordHeader& header);
    // Appends one record. A record that could not be written whole is taken back off the file, so the
    // records already there stay whole; the file is then closed and false returned.
    bool Append(const RecordBytes& record);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    std::int64_t RecordsWritten() const { return records_; }

private:
    bool WriteAll(const std::uint8_t* data, std::size_t size);
    void Fail(const std::string& what, int error);

    int fd_ = -1;
    std::string path_;
    std::string error_;
    std::int64_t records_ = 0;
};

}  // namespace tx
