// The verbs that talk to a controller: argument errors before any port is touched, and a port that
// cannot be opened.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/verb_registry.h"

namespace tx::cli {
namespace {

struct VerbRun {
    int Code;
    std::string Out;
    std::string Err;
};

VerbRun RunVerb(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

bool OneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST(CliPortVerbs, BadArgumentsAreOneLineWithCodeTwo) {
    const std::string port = "/dev/txcli-test-no-such-port";
    const std::vector<std::vector<std::string>> cases = {
        {"read", "--address", "1", "0x4700"},                           // no --port
        {"read", "--port", port, "0x4700"},                             // no --address
        {"read", "--port", port, "--address", "1"},                     // no REGISTER
        {"read", "--port", port, "--address", "1", "0x4700", "0"},      // COUNT below 1
        {"read", "--port", port, "--address", "1", "0x4700", "23"},     // 23 registers do not fit in ASCII
        {"read", "--port", port, "--address", "1", "--rtu", "0", "48"}, // nor 48 in RTU
        {"read", "--port", port, "--address", "1", "0xFFFF", "2"},      // past the last register
        {"read", "--port", port, "--address", "1", "0x4700", "1", "2"},
        {"read", "--port", port, "--address", "1", "--bogus", "0x4700"},
        {"write", "--port", port, "--address", "1", "0x4701"},
        {"write", "--port", port, "--address", "1", "0x4701", "0x10000"},
        {"write", "--port", port, "--address", "1", "0x4701", "-32769"},
        {"write", "--port", port, "--address", "248", "0x4701", "1"},
        {"identify", "--port", port, "--address", "1", "5"},
        {"identify", "--port", port},
        {"identify", "--port", port, "--address", "1", "--parity", "mark"},
        {"identify", "--port", port, "--address", "1", "--rtu", "--data", "7"},  // RTU runs at 8 data bits
        {"set-protocol", "--port", port, "--address", "1", "--new-address", "2", "--new-rtu", "--new-data", "7"},
        {"set-protocol", "--port", port, "--address", "1", "--new-address", "2", "--new-parity", "none", "--new-stop",
         "1"},  // 7 data bits without parity take 2 stop bits
    };
    for (const auto& args : cases) {
        const VerbRun run = RunVerb(args);
        EXPECT_EQ(run.Code, kExitUsage) << args[0] << " " << args.back();
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    }
}

TEST(CliPortVerbs, LargestReadsThatFitAreAccepted) {
    // They reach the port, which does not exist: exit code 1, not a usage error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"read", "--port", "/dev/txcli-test-no-such-port", "--address", "1", "0x4700", "22"},
             {"read", "--port", "/dev/txcli-test-no-such-port", "--address", "1", "--rtu", "0", "47"},
             {"read", "--port", "/dev/txcli-test-no-such-port", "--address", "1", "0xFFFF", "1"}}) {
        EXPECT_EQ(RunVerb(args).Code, kExitFailure) << args.back();
    }
}

TEST(CliPortVerbs, MissingPortIsOneClearLineWithCodeOne) {
    for (const char* verb : {"read", "write", "identify"}) {
        std::vector<std::string> args = {verb, "--port", "/dev/txcli-test-no-such-port", "--address", "1"};
        if (std::string(verb) != "identify") args.push_back("0x4701");
        if (std::string(verb) == "write") args.push_back("5");
        const VerbRun run = RunVerb(args);
        EXPECT_EQ(run.Code, kExitFailure) << verb;
        EXPECT_TRUE(run.Out.empty());
        EXPECT_EQ(run.Err, std::string("txcli ") + verb +
                               ": Cannot open /dev/txcli-test-no-such-port: no such serial port\n");
    }
}

}  // namespace
}  // namespace tx::cli
