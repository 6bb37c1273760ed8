// txcli: the command-line companion of the utility, for scripts. Verbs register themselves (verb_*.cpp).
#include <iostream>
#include <string>
#include <vector>

#include "cli/verb_registry.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tx::cli::RunCli(args, std::cout, std::cerr);
}
