// The communication settings file SETTX.$$$: any bytes, read as the program reads them at start-up.
#include <cstdint>

#include "core/comm_settings.h"
#include "core/settings_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t word = 0x24;
    if (!tx::LoadSettingsWord(tx::fuzz::FileWith(data, size, ".$$$"), word)) std::abort();
    tx::CommSettings settings;
    tx::DecodeCommSettings(word, settings);
    return 0;
}
