#pragma once
// How many bytes this process has read so far through read() and its kin (Linux's /proc/self/io, "rchar"),
// to show that a reader stops early without timing it.
#include <cstdint>
#include <fstream>
#include <string>

namespace tx::test {

inline std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

}  // namespace tx::test
