#pragma once
// The command line of the desktop utility: --demo, --no-wire-time, --port COMn=PATH (repeatable), --help
// and --version.
#include <string>
#include <vector>

#include "core/port_inventory.h"

namespace tx {

struct UtilityOptions {
    bool Demo = false;
    bool WireTime = true;  // the demo's answers take the time of a real line
    bool Help = false;
    bool Version = false;
    std::vector<PortOption> Ports;  // in the order given
};

// args without the program name. False with a one-line reason for an unknown option, a missing value or a
// port option that cannot be used.
bool ParseUtilityOptions(const std::vector<std::string>& args, UtilityOptions& options, std::string& error);

// True when the arguments ask for the help text (so it can be printed before any window system is needed).
bool AsksForHelp(const std::vector<std::string>& args);
// The same for the version line.
bool AsksForVersion(const std::vector<std::string>& args);

std::string UtilityHelpText();

}  // namespace tx
