#include "device/parameter_image.h"

namespace tx {

namespace {

// A digit character counted up from '0' as the controllers number their versions; a value past '9'
// gives the characters after it.
char DigitFrom(int value) { return static_cast<char>('0' + (value & 0xFF)); }

}  // namespace

int ParameterImage::Byte(int offset) const {
    return offset >= 0 && offset < kImageSize ? Bytes[static_cast<std::size_t>(offset)] : 0;
}

void ParameterImage::StoreMemoryByte(int offset, int content) {
    if (offset < 0 || offset >= kImageMemoryBytes) return;
    Bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(content & 0xFF);
}

void CompleteTrailer(ParameterImage& image, ModelCode model, int firmwareVersion) {
    image.Bytes[kImageModelOffset] = static_cast<std::uint8_t>(model);
    image.Bytes[kImageMajorOffset] = static_cast<std::uint8_t>((firmwareVersion >> 8) & 0xFF);
    image.Bytes[kImageMinorOffset] = static_cast<std::uint8_t>(firmwareVersion & 0xFF);
    image.Bytes[kImageCheckOffset] = static_cast<std::uint8_t>(
        image.Bytes[kImageModelOffset] + image.Bytes[kImageMajorOffset] + image.Bytes[kImageMinorOffset]);
}

bool TrailerIsConsistent(const ParameterImage& image) {
    const int sum = image.Byte(kImageModelOffset) + image.Byte(kImageMajorOffset) + image.Byte(kImageMinorOffset);
    return (sum & 0xFF) == image.Byte(kImageCheckOffset);
}

std::string ParameterTitle(const ParameterImage& image) {
    const int letter = image.Byte(kImageModelOffset);
    // A set from a file may carry any byte there; only a printable one goes into the text.
    const char model = letter >= 0x20 && letter < 0x7F ? static_cast<char>(letter) : '?';
    const int minor = image.Byte(kImageMinorOffset);
    std::string title = "TX";
    title += model;
    title += " V";
    title += DigitFrom(image.Byte(kImageMajorOffset));
    title += '.';
    title += DigitFrom(minor >> 4);
    title += DigitFrom(minor & 0x0F);
    return title;
}

}  // namespace tx
