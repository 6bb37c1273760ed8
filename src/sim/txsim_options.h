#pragma once
// The command line of txsim.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "sim/bus_faults.h"
#include "sim/device_description.h"

namespace tx::sim {

struct TxsimOptions {
    std::vector<DeviceSpec> Devices;
    std::string LinkPath;
    std::uint16_t UnlockCode = kDefaultUnlockCode;
    bool ExitWithParent = false;
    bool WireTime = false;
    int TcpPort = -1;  // --tcp PORT: also serve on 127.0.0.1:PORT (0: a free port); -1: not at all
    bool Echo = false;  // the bus gives back every byte the client sends, as an echoing adapter does
    FaultOptions Faults;
    std::string FaultLogPath;  // empty: the fault log goes to standard error
    bool Help = false;
};

extern const char* const kTxsimUsage;

// Parses the arguments after the program name; false with a one-line reason.
bool ParseTxsimArguments(const std::vector<std::string>& args, TxsimOptions& options, std::string& error);

}  // namespace tx::sim
