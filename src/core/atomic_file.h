#pragma once
// Replacing a file's whole contents so that a crash, a full disc or a failed write leaves either the old
// file or the new one, never an empty or partial one.
//
// Only a regular file is ever replaced (core/save_target.h): a device node, a named pipe, a folder or a
// socket at the path, also behind a symbolic link, is refused before anything is created, and it is never
// opened, so a save can neither block on a pipe nor act on a device.
#include <cstddef>
#include <string>

namespace tx {

// Writes the bytes to a new file beside `path` (synced, with the old file's permissions), then renames it
// over `path`; a symbolic link at `path` stays and the file it names is replaced. False when any of that
// fails or the path is refused; the file at `path`, if there is one, is then left untouched and the new
// file removed.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size);

// The same for content that comes in parts (an export of any length): Write as often as needed, then
// Commit. Until Commit succeeds nothing at `path` has changed; a replacement dropped without a successful
// Commit removes its new file.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False once the path was refused or anything failed; every later call then fails too.
    bool Good() const { return fd_ >= 0; }
    bool Write(const void* data, std::size_t size);
    // Syncs the new file and renames it over the old one; false (and the old file untouched) on failure.
    bool Commit();

private:
    void Abandon();

    std::string file_;       // the file that is replaced (behind any symbolic links)
    std::string temporary_;  // the new file beside it
    int fd_ = -1;
};

}  // namespace tx
