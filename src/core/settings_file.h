#pragma once
// The communication settings file "SETTX.$$$": one decimal integer, exactly as "%d" prints it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tx {

inline constexpr const char* kSettingsFileName = "SETTX.$$$";
// All that is read of the file: a word takes at most 11 characters, so a file longer than this was not
// written by the program, and no more of it is worth reading.
inline constexpr std::size_t kSettingsFileReadLimit = 4096;

// True when the file could be read (its first kSettingsFileReadLimit bytes); only a regular file counts (a folder, named pipe or device of that name is
// not found, and is never opened for reading). A file that does not begin with a decimal integer, or whose
// number does not fit in 32 bits, leaves word as it was.
bool LoadSettingsWord(const std::string& path, std::int32_t& word);

// One line for the operator when the file holds more than is read of it; empty otherwise. The file is read
// at every activation of the main window, so the program asks this once, at its start.
std::string SettingsFileWarning(const std::string& path);

// Writes the word atomically (temporary file in the same folder, synced, then renamed over the old one).
// Through a symbolic link it writes the file the link names and keeps the link; the file's permissions stay.
// False when it cannot be written; an existing file is then left untouched.
bool SaveSettingsWord(const std::string& path, std::int32_t word);

}  // namespace tx
