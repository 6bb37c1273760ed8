#include "device/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/printable_text.h"
#include "core/save_target.h"

namespace tx {

namespace {

std::int32_t SignedWord(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
}

// A plain file opened for reading without ever waiting (a named pipe of that name is refused, not waited
// on); -1 otherwise.
int OpenPlainFile(const std::string& path, struct stat& info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly size bytes at offset; false on an error or when the file ends first.
bool ReadAt(int fd, std::uint8_t* into, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Calls take(bytes) for each whole record of first ... first + count - 1 (count clipped to N and the
// window size), reading the file in one block.
template <typename Take>
bool ReadRecords(const std::string& path, std::int64_t total, std::int64_t first, std::int64_t count, Take take) {
    if (first < 0 || first > total) return false;
    count = std::clamp<std::int64_t>(count, 0, std::min<std::int64_t>(total - first, kReplayWindowRecords));
    if (count == 0) return true;
    struct stat info {};
    const int fd = OpenPlainFile(path, info);
    if (fd < 0) return false;
    // Only the records the file still holds are read, however it has changed since it was opened.
    const std::int64_t held = std::clamp<std::int64_t>(RecordCountOfSize(static_cast<std::uint64_t>(info.st_size)) - first,
                                                       0, count);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(held) * kRecordSize);
    const bool read = ReadAt(fd, block.data(), block.size(), kRecordHeaderSize + first * kRecordSize);
    ::close(fd);
    if (!read) return false;
    for (std::int64_t k = 0; k < held; ++k) take(block.data() + k * kRecordSize);
    return held == count;
}

}  // namespace

std::array<std::uint8_t, kRecordHeaderSize> EncodeRecordHeader(const RecordHeader& header) {
    std::array<std::uint8_t, kRecordHeaderSize> bytes{};
    std::copy(header.Addresses.begin(), header.Addresses.end(), bytes.begin());
    bytes[kRecordHeaderSampleTime] = header.SampleTime;
    return bytes;
}

RecordHeader DecodeRecordHeader(const std::uint8_t* bytes) {
    RecordHeader header;
    std::copy(bytes, bytes + kRecorderChannels, header.Addresses.begin());
    header.SampleTime = bytes[kRecordHeaderSampleTime];
    return header;
}

RecordSample DecodeRecord(const std::uint8_t* bytes) {
    RecordSample sample;
    for (std::size_t c = 0; c < kRecorderChannels; ++c) sample.Values[c] = SignedWord(bytes[2 * c], bytes[2 * c + 1]);
    std::copy(bytes + kRecordTimeOffset, bytes + kRecordTimeOffset + 4, sample.Time.begin());
    return sample;
}

bool RecordTimeInRange(const std::uint8_t* time) { return time[0] <= 23 && time[1] <= 59 && time[2] <= 59; }

std::int64_t RecordCountOfSize(std::uint64_t fileSize) {
    if (fileSize < static_cast<std::uint64_t>(kRecordHeaderSize)) return 0;
    return static_cast<std::int64_t>((fileSize - kRecordHeaderSize) / kRecordSize);
}

bool RecordFileReader::Open(const std::string& path) {
    struct stat info {};
    const int fd = OpenPlainFile(path, info);
    if (fd < 0) return false;
    std::array<std::uint8_t, kRecordHeaderSize> bytes{};
    const bool read = info.st_size >= kRecordHeaderSize && ReadAt(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    if (!read) return false;
    path_ = path;
    header_ = DecodeRecordHeader(bytes.data());
    total_ = RecordCountOfSize(static_cast<std::uint64_t>(info.st_size));
    return true;
}

bool RecordFileReader::Read(std::int64_t first, std::int64_t count, std::vector<RecordSample>& out) const {
    out.clear();
    return ReadRecords(path_, total_, first, count,
                       [&out](const std::uint8_t* bytes) { out.push_back(DecodeRecord(bytes)); });
}

bool RecordFileReader::ReadRaw(std::int64_t first, std::int64_t count, std::vector<RecordBytes>& out) const {
    out.clear();
    return ReadRecords(path_, total_, first, count, [&out](const std::uint8_t* bytes) {
        RecordBytes record;
        std::copy(bytes, bytes + kRecordSize, record.begin());
        out.push_back(record);
    });
}

void RecordFileWriter::Fail(const std::string& what, int error) {
    error_ = "Record file " + what + ": " + std::strerror(error);
    Close();
}

bool RecordFileWriter::Create(const std::string& path, const RecordHeader& header) {
    Close();
    error_.clear();
    records_ = 0;
    path_ = path;
    // A named pipe, device or folder of that name is no record file: refused as it is, never opened.
    if (const std::string refusal = SaveTargetRefusal(path); !refusal.empty()) {
        error_ = "Record file cannot be created: " + refusal;
        return false;
    }
    // Emptied only once it is known to be a regular file, in case something else was put there meanwhile.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        Fail("cannot be created", errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        error_ = "Record file cannot be created: " + PrintableText(path, kMessageLineLimit / 2) +
                 " is not a regular file; nothing was saved there";
        return false;
    }
    if (::ftruncate(fd_, 0) != 0) {
        Fail("cannot be emptied", errno);
        return false;
    }
    const auto bytes = EncodeRecordHeader(header);
    if (!WriteAll(bytes.data(), bytes.size())) {
        Fail("cannot be written", errno);
        return false;
    }
    return true;
}

bool RecordFileWriter::WriteAll(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = ENOSPC;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool RecordFileWriter::Append(const RecordBytes& record) {
    if (fd_ < 0) return false;
    if (WriteAll(record.data(), record.size())) {
        ++records_;
        // A file removed meanwhile (its folder deleted, say) still takes writes that nobody will ever read.
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            Fail("was removed after " + std::to_string(records_) + " samples", ENOENT);
            return false;
        }
        return true;
    }
    const int error = errno;
    // Part of the record may have reached the file: cut it off, so that the records before it stay whole.
    if (::ftruncate(fd_, static_cast<off_t>(kRecordHeaderSize + records_ * kRecordSize)) != 0) {
        // The reader ignores a partial last record anyway.
    }
    Fail("could not be written after " + std::to_string(records_) + " samples", error);
    return false;
}

void RecordFileWriter::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace tx
