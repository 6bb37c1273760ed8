#pragma once
// The communication settings file "SETTX.$$$": one decimal integer, exactly as "%d" prints it.
#include <cstdint>
#include <string>

namespace tx {

inline constexpr const char* kSettingsFileName = "SETTX.$$$";

// True when the file could be opened. A file that does not begin with a decimal integer leaves word as it was.
bool LoadSettingsWord(const std::string& path, std::int32_t& word);

// Writes the word atomically (temporary file in the same folder, then rename). False when it cannot be written;
// an existing file is then left untouched.
bool SaveSettingsWord(const std::string& path, std::int32_t word);

}  // namespace tx
