#pragma once
// Runs txcli in process and keeps its exit code, standard output and standard error.
#include <sstream>
#include <string>
#include <vector>

#include "cli/verb_registry.h"

namespace tx::cli {

struct CliRun {
    int Code;
    std::string Out;
    std::string Err;
};

inline CliRun Txcli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

// `txcli verb args...`.
inline CliRun TxcliVerb(const std::string& verb, std::vector<std::string> args) {
    args.insert(args.begin(), verb);
    return Txcli(args);
}

}  // namespace tx::cli
