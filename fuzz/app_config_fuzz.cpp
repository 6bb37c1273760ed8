// txutil.ini: any bytes; every warning must stay one printable line.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> warnings;
    const tx::AppConfig config = tx::LoadAppConfig(tx::fuzz::FileWith(data, size, ".ini"), &warnings);
    // Whatever bytes the file holds, the loaded configuration must still carry a service access
    // code; an empty one stops the run.
    if (config.ServiceAccessCode.empty()) std::abort();
    for (const std::string& line : warnings) {
        for (const char c : line) {
            // A control character or DEL in a warning, such as a newline taken from the file,
            // would break its one printable line.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
    }
    return 0;
}
