#pragma once
// A picture saved as a PNG file the way every other file of the program is saved (core/atomic_file.h):
// encoded in memory first, then put in place whole, so that a crash leaves the old file or the new one and
// a named pipe or device of that name is refused rather than opened (where a write would wait for a reader
// for ever, or reach the device).
#include <QImage>

#include <string>

namespace tx {

// False when the picture could not be encoded or the file not replaced (the old one then stays as it was).
bool SavePngFile(const QImage& picture, const std::string& path);

}  // namespace tx
