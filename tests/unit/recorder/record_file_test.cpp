// The record file: a file written by the writer reads back as the same samples; files made by hand byte by
// byte read as the format says (signed tenths, the failure marker, unsigned header addresses, a partial last
// record ignored); files that are not what their name says are refused without reading past their end.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "device/record_file.h"
#include "support/scratch_dir.h"

namespace tx {
namespace {

using test::ScratchDir;

// Builds a header of kRecordHeaderSize zero bytes: address i in byte i and the sample time in byte
// 10. The tests below take this header as 12 bytes.
std::string Header(std::vector<int> addresses, int sampleTime) {
    std::string h(kRecordHeaderSize, '\0');
    for (std::size_t i = 0; i < addresses.size(); ++i) h[i] = static_cast<char>(addresses[i]);
    h[10] = static_cast<char>(sampleTime);
    return h;
}

// A record with channel c = words[c] (16-bit patterns) and the time 12:34:56, millisecond byte ms.
std::string Record(std::vector<int> words, int ms) {
    // Each channel word is stored high byte first at bytes 2c and 2c + 1. Bytes 20 to 23 hold
    // hours, minutes, seconds and the millisecond byte, and byte 24 is the 'Z' end mark.
    std::string r(kRecordSize, '\0');
    for (std::size_t c = 0; c < words.size(); ++c) {
        r[2 * c] = static_cast<char>((words[c] >> 8) & 0xFF);
        r[2 * c + 1] = static_cast<char>(words[c] & 0xFF);
    }
    r[20] = 12;
    r[21] = 34;
    r[22] = 56;
    r[23] = static_cast<char>(ms);
    r[24] = 'Z';
    return r;
}

TEST(RecordFile, WrittenFileReadsBackAsTheSameSamples) {
    ScratchDir dir;
    const std::string path = dir.File("a.REC");
    RecordHeader header;
    header.Addresses = {1, 5, 0, 200, 0, 0, 0, 0, 0, 247};
    header.SampleTime = 0;
    RecordFileWriter writer;
    ASSERT_TRUE(writer.Create(path, header)) << writer.Error();
    std::vector<RecordBytes> written;
    for (int k = 0; k < 5; ++k) {
        RecordBytes r{};
        r[0] = 0x00;
        // Channel 0 reads back as k and channel 3 holds the marker bytes, so Values[0] and
        // Values[3] can be checked below.
        r[1] = static_cast<std::uint8_t>(k);
        r[2] = 0xFF;
        r[3] = 0xF1;  // -15
        r[6] = kMarkerHigh;
        r[7] = kMarkerLow;
        r[20] = 23;
        r[21] = 59;
        r[22] = static_cast<std::uint8_t>(k);
        // A millisecond byte of 0xFF must come back unchanged in Time.
        r[23] = 0xFF;
        r[24] = kRecordEnd;
        ASSERT_TRUE(writer.Append(r));
        written.push_back(r);
    }
    // Each record is in the file as soon as it was appended, before the file is closed.
    EXPECT_EQ(std::filesystem::file_size(path), 12u + 5u * 25u);
    writer.Close();

    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.RecordTotal(), 5);
    EXPECT_EQ(reader.Header().Addresses, header.Addresses);
    EXPECT_EQ(reader.Header().SampleTime, 0);
    std::vector<RecordBytes> raw;
    ASSERT_TRUE(reader.ReadRaw(0, 5, raw));
    EXPECT_EQ(raw, written);
    std::vector<RecordSample> samples;
    ASSERT_TRUE(reader.Read(1, 10, samples));  // clipped to N
    ASSERT_EQ(samples.size(), 4u);
    // samples[0] is record 1, because the read started at 1.
    EXPECT_EQ(samples[0].Values[0], 1);
    EXPECT_EQ(samples[0].Values[1], -15);
    EXPECT_EQ(samples[0].Values[3], kFailureMarker);
    EXPECT_EQ(samples[3].Time, (std::array<std::uint8_t, 4>{23, 59, 4, 0xFF}));
}

TEST(RecordFile, HandMadeFilesReadAsTheFormatSays) {
    // One hand-made file per case. Channel and Record pick the value checked, and Address0 is byte
    // 0 of the header as the reader gives it.
    struct Case {
        const char* What;
        std::string Bytes;
        std::int64_t N;
        int Channel, Record;  // the value looked at
        std::int32_t Value;
        int Address0;   // header byte 0 as read
        int SampleTime;
    };
    // Channel 1 of this record holds the word that the second case expects to read as
    // kFailureMarker.
    const std::string marker = Record({0x0100, 0x80A5}, 7);
    const std::vector<Case> cases = {
        {"a negative value", Header({1}, 1) + Record({0xFFF1}, 0), 1, 0, 0, -15, 1, 1},
        {"the marker from sample k on", Header({1, 2}, 1) + Record({0x0100, 0x0101}, 0) + marker + marker, 3, 1, 2,
         kFailureMarker, 1, 1},
        {"a value before the marker", Header({1, 2}, 1) + Record({0x0100, 0x0101}, 0) + marker, 2, 1, 0, 0x0101, 1, 1},
        {"a header address above 127", Header({200}, 5) + Record({0x7FFF}, 0), 1, 0, 0, 32767, 200, 5},
        {"half a second", Header({9}, 0) + Record({0x8000}, 0), 1, 0, 0, -32768, 9, 0},
        {"a partial last record", Header({1}, 1) + Record({5}, 0) + std::string(24, 'x'), 1, 0, 0, 5, 1, 1},
        {"no 'Z'", Header({1}, 1) + Record({5}, 0).substr(0, 24) + "Q", 1, 0, 0, 5, 1, 1},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // One path serves every case, and Write replaces the previous case's bytes.
        const std::string path = dir.File("hand.REC");
        ScratchDir::Write(path, c.Bytes);
        RecordFileReader reader;
        ASSERT_TRUE(reader.Open(path)) << c.What;
        EXPECT_EQ(reader.RecordTotal(), c.N) << c.What;
        EXPECT_EQ(reader.Header().Addresses[0], c.Address0) << c.What;
        EXPECT_EQ(reader.Header().SampleTime, c.SampleTime) << c.What;
        std::vector<RecordSample> samples;
        ASSERT_TRUE(reader.Read(0, kReplayWindowRecords, samples)) << c.What;
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), c.N) << c.What;
        EXPECT_EQ(samples[static_cast<std::size_t>(c.Record)].Values[static_cast<std::size_t>(c.Channel)], c.Value)
            << c.What;
    }
}

TEST(RecordFile, FilesThatAreNoRecordFilesAreRefused) {
    ScratchDir dir;
    RecordFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("missing.REC")));
    // Open is given the scratch folder itself, which is not a regular file.
    EXPECT_FALSE(reader.Open(dir.Path().string()));  // a folder
    ScratchDir::Write(dir.File("empty.REC"), "");
    EXPECT_FALSE(reader.Open(dir.File("empty.REC")));
    // Eleven bytes is one short of the 12-byte header.
    ScratchDir::Write(dir.File("short.REC"), std::string(11, '\1'));
    EXPECT_FALSE(reader.Open(dir.File("short.REC")));
    const std::string fifo = dir.File("pipe.REC");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(reader.Open(fifo));  // refused at once, not waited on

    // A file that is only a header opens with N = 0. Reading from 0 succeeds with nothing, and
    // reading from 1 is past the end.
    ScratchDir::Write(dir.File("header.REC"), Header({3}, 2));
    ASSERT_TRUE(reader.Open(dir.File("header.REC")));
    EXPECT_EQ(reader.RecordTotal(), 0);
    std::vector<RecordSample> samples;
    EXPECT_TRUE(reader.Read(0, kReplayWindowRecords, samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_FALSE(reader.Read(1, 1, samples));  // beyond N

    RecordFileWriter writer;
    // A writer that cannot create its file keeps an error text, and Append on it fails.
    EXPECT_FALSE(writer.Create(fifo, RecordHeader{}));
    EXPECT_FALSE(writer.Error().empty());
    EXPECT_FALSE(writer.Create(dir.File("gone/x.REC"), RecordHeader{}));
    EXPECT_NE(writer.Error().find("cannot be created"), std::string::npos) << writer.Error();
    EXPECT_FALSE(writer.Append(RecordBytes{}));
}

// A full disc, as a file-size limit: the record that does not fit whole is taken back off the file, the
// failure is told, and the records before it stay readable.
TEST(RecordFile, RecordThatCannotBeWrittenWholeIsTakenBack) {
    ScratchDir dir;
    const std::string path = dir.File("full.REC");
    RecordFileWriter writer;
    ASSERT_TRUE(writer.Create(path, RecordHeader{}));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error rather than ending the
    // process. Both the signal and the limit are restored before the checks, so a failing check
    // leaves the process as it was.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // 12 + 2 × 25 + 10 = 72 bytes: the header and two records (62 bytes) fit, and only 10 of the
    // third record's 25 bytes would.
    limit.rlim_cur = 12 + 2 * 25 + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    RecordBytes record{};
    record[24] = kRecordEnd;
    const bool first = writer.Append(record);
    const bool second = writer.Append(record);
    const bool third = writer.Append(record);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_NE(writer.Error().find("after 2 samples"), std::string::npos) << writer.Error();
    // The 10 bytes of the third record that were written are cut off again, leaving 62 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 12u + 2u * 25u);
    EXPECT_FALSE(writer.Append(record));
}

TEST(RecordFile, FileRemovedWhileRecordingIsNoticedAtTheNextRecord) {
    ScratchDir dir;
    const std::string path = dir.File("sub/run.REC");
    std::filesystem::create_directories(dir.File("sub"));
    RecordFileWriter writer;
    ASSERT_TRUE(writer.Create(path, RecordHeader{}));
    ASSERT_TRUE(writer.Append(RecordBytes{}));
    // Removing the folder while the file is still open is what the next Append must detect.
    std::filesystem::remove_all(dir.File("sub"));
    EXPECT_FALSE(writer.Append(RecordBytes{}));
    EXPECT_NE(writer.Error().find("was removed"), std::string::npos) << writer.Error();
    EXPECT_FALSE(writer.IsOpen());
}

TEST(RecordFile, ReadingAFileThatShrankGivesOnlyWhatItHolds) {
    ScratchDir dir;
    const std::string path = dir.File("shrink.REC");
    std::string bytes = Header({1}, 1);
    for (int k = 0; k < 10; ++k) bytes += Record({k}, k);
    ScratchDir::Write(path, bytes);
    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.RecordTotal(), 10);
    // 12 + 4 × 25 + 3 leaves records 0 to 3 whole and 3 bytes of record 4.
    std::filesystem::resize_file(path, 12 + 4 * 25 + 3);
    std::vector<RecordSample> samples;
    // The read of 8 records from record 2 fails but keeps the records that were there: 2 and 3,
    // whose channel 0 is 2 and 3.
    EXPECT_FALSE(reader.Read(2, 8, samples));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1].Values[0], 3);
}

TEST(RecordFile, LargeFileIsReadOneWindowAtATime) {
    ScratchDir dir;
    const std::string path = dir.File("big.REC");
    ScratchDir::Write(path, Header({1}, 1));
    // A sparse file of about 2 GB: N from its size, records read by number from anywhere in it.
    const std::uint64_t size = 12ull + 25ull * 86'000'000ull + 7;
    std::filesystem::resize_file(path, size);
    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.RecordTotal(), 86'000'000);
    std::vector<RecordSample> samples;
    // Only 1000 records remain from 85,999,000, so the count is clipped to N.
    ASSERT_TRUE(reader.Read(85'999'000, 1'000'000, samples));
    EXPECT_EQ(samples.size(), 1000u);
    // Starting early in the file, the count is capped at one replay window instead.
    ASSERT_TRUE(reader.Read(1000, 1'000'000, samples));
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(kReplayWindowRecords));
}

}  // namespace
}  // namespace tx
