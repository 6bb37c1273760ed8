#pragma once
// Reading a small text file that the operator keeps beside the program, without ever blocking: only a
// regular file (also reached through a symbolic link) is opened; a named pipe, device or folder of that
// name is left alone, so that start-up cannot hang on it.
#include <string>

namespace tx {

enum class FileRead { Read, Missing, NotRegular, Unreadable };

// The whole content of path when it is FileRead::Read; content is left empty otherwise.
FileRead ReadRegularFile(const std::string& path, std::string& content);

}  // namespace tx
