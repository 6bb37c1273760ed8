#pragma once
// The file readers take a path, so each input is written to one scratch file of this process first, in
// memory (/dev/shm) where there is one: on a disk the writes would bound the executions to a few hundred a
// second.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tx::fuzz {

// Returns the path of a file holding exactly the given bytes; the same path for every call of a process.
inline const std::string& FileWith(const std::uint8_t* data, std::size_t size, const char* suffix) {
    static const std::string path = [suffix] {
        const char* dir = std::getenv("TX_FUZZ_DIR");
        if (dir == nullptr || *dir == '\0') dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/txfuzz-" + std::to_string(getpid()) + suffix;
    }();
    static const struct Remover {
        ~Remover() { std::remove(path.c_str()); }
    } remover;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace tx::fuzz
