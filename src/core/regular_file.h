#pragma once
// Reading a small text file that the operator keeps beside the program, without ever blocking: only a
// regular file (also reached through a symbolic link) is opened; a named pipe, device or folder of that
// name is left alone, so that start-up cannot hang on it.
#include <cstddef>
#include <string>

namespace tx {

enum class FileRead { Read, Missing, NotRegular, Unreadable };

// The content of path when it is FileRead::Read, at most its first `limit` bytes: a settings file holds a few
// lines, and one grown huge by mistake (or sparse, gigabytes of nothing) must not hold up the program or
// fill its memory. `cut`, when given, tells whether the file holds more than was read. content is left
// empty when the result is not FileRead::Read.
FileRead ReadRegularFile(const std::string& path, std::string& content, std::size_t limit, bool* cut = nullptr);

// The warning for a file that was cut at `limit` bytes, after its name: "is longer than the 4096 bytes ...".
std::string CutFileWarning(std::size_t limit);

}  // namespace tx
