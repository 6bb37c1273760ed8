// The parameter backup file (.PAR): any bytes; only a file of exactly 260 bytes loads, and then whole.
#include <cstdint>
#include <cstring>

#include "device/parameter_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tx::ParameterImage image;
    image.Bytes.fill(0xEE);
    const tx::ParameterFileResult result = tx::ReadParameterFile(tx::fuzz::FileWith(data, size, ".PAR"), image);
    if (result == tx::ParameterFileResult::Loaded) {
        if (size != tx::kImageSize || std::memcmp(image.Bytes.data(), data, size) != 0) std::abort();
        (void)tx::TrailerIsConsistent(image);
        (void)tx::ParameterTitle(image);
        for (int offset = -2; offset <= tx::kImageSize + 1; ++offset) (void)image.Word(offset);
    } else if (result != tx::ParameterFileResult::WrongLength || size == tx::kImageSize) {
        std::abort();
    }
    return 0;
}
