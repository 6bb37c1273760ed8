/*
 * Encodes the picture as PNG in memory, then hands the whole byte block to ReplaceFileContents, so
 * no half-encoded file is ever written.
 */
#include "core/qt/picture_file.h"

#include <QBuffer>
#include <QByteArray>

#include "core/atomic_file.h"

namespace tx {

bool SavePngFile(const QImage& picture, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
    buffer.close();
    return ReplaceFileContents(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tx
