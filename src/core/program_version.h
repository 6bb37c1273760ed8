#pragma once
// The version every program prints for --version; the build sets it from the project's version.
#include <string>

namespace tx {

#ifndef TX_VERSION
#define TX_VERSION "unknown"
#endif

inline constexpr const char* kProgramVersion = TX_VERSION;

// "txcli 0.2.0", the line --version prints.
inline std::string VersionLine(const char* program) { return std::string(program) + " " + kProgramVersion + "\n"; }

}  // namespace tx
