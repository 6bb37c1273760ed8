#pragma once
// The parameter backup file (.PAR): exactly the 260 bytes of a ParameterImage, no header.
#include <string>

#include "device/parameter_image.h"

namespace tx {

enum class ParameterFileResult {
    Loaded,        // the image holds the file's 260 bytes
    CannotOpen,    // no such file, not a plain file, or its length cannot be found
    WrongLength,   // not 260 bytes long
    ReadFailed,    // 260 bytes long, but they could not be read
};

// Reads the file into `image`. Only a whole, successful read changes the image; the check byte is the
// caller's to judge (TrailerIsConsistent).
ParameterFileResult ReadParameterFile(const std::string& path, ParameterImage& image);

// Writes the 260 bytes so that the file at `path` is replaced only by a complete new one: false when the
// file cannot be created or written, and a file already there is then left as it was.
bool WriteParameterFile(const std::string& path, const ParameterImage& image);

// The file's name without its folder, as messages show it.
std::string FileNameOf(const std::string& path);

}  // namespace tx
