#pragma once
// The verbs of txcli. Each verb lives in its own file and registers itself at start-up:
//   namespace { [[maybe_unused]] const bool kReadVerb = tx::cli::RegisterVerb({"read", "...", "...", RunRead}); }
// Names at namespace scope must be unique across verb files (the unit tests compile several together).
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tx::cli {

// Runs a verb on its arguments (after the verb name). Returns the exit code; throws UsageError
// for bad arguments, which the dispatcher turns into one line on stderr and exit code 2, and
// VerbFailure when the work itself failed (a port that cannot be opened, a controller that did not
// answer), which becomes one line on stderr and exit code 1.
using VerbFunction = int (*)(const std::vector<std::string>& args, std::ostream& out);

struct Verb {
    std::string_view Name;
    std::string_view Summary;  // one line for the verb list
    std::string_view Help;     // usage and details, shown by --help
    VerbFunction Run = nullptr;
};

bool RegisterVerb(const Verb& verb);
const std::vector<Verb>& Verbs();  // sorted by name

class VerbFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For a verb that will save a file: a name that a save must not replace (a device, a named pipe, a
// folder) fails the verb at once, before it reaches the bus, with the text that says why.
void RequireSaveTarget(const std::string& path);

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Dispatches argv without the program name: help, verb lookup, and errors. Never throws.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tx::cli
