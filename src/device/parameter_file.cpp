#include "device/parameter_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/atomic_file.h"

namespace tx {

ParameterFileResult ReadParameterFile(const std::string& path, ParameterImage& image) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Only a plain file has a length to judge (a folder, a device or a pipe is no backup file).
    if (!fs::is_regular_file(path, error)) return ParameterFileResult::CannotOpen;
    const std::uintmax_t length = fs::file_size(path, error);
    if (error) return ParameterFileResult::CannotOpen;
    if (length != static_cast<std::uintmax_t>(kImageSize)) return ParameterFileResult::WrongLength;

    std::ifstream file(path, std::ios::binary);
    if (!file) return ParameterFileResult::CannotOpen;
    // One byte more than a backup holds: a file that grew since it was measured is not taken either.
    std::array<char, kImageSize + 1> buffer{};
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = file.gcount();
    if (got > kImageSize) return ParameterFileResult::WrongLength;
    if (got != kImageSize || file.bad()) return ParameterFileResult::ReadFailed;
    for (std::size_t i = 0; i < image.Bytes.size(); ++i) image.Bytes[i] = static_cast<std::uint8_t>(buffer[i]);
    return ParameterFileResult::Loaded;
}

bool WriteParameterFile(const std::string& path, const ParameterImage& image) {
    return ReplaceFileContents(path, image.Bytes.data(), image.Bytes.size());
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace tx
