#pragma once
// Replacing a file's whole contents so that a crash, a full disc or a failed write leaves either the old
// file or the new one, never an empty or partial one.
#include <cstddef>
#include <string>

namespace tx {

// Writes the bytes to a new file beside `path` (synced, with the old file's permissions), then renames it
// over `path`; a symbolic link at `path` stays and the file it names is replaced. False when any of that
// fails; the file at `path`, if there is one, is then left untouched and the new file removed.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size);

}  // namespace tx
