// txcli's sources are built into the program only, so the parts under test are compiled in here.
#include "cli/cli_args.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tx::cli {
namespace {

// ParseNumber takes the text, an inclusive minimum and maximum, and a name for messages. It reads
// decimal with an optional leading minus, or hex with a 0x or 0X prefix and digits in either case.
// The 0xFFFF case shows the maximum itself is accepted.
TEST(CliNumbers, DecimalOrHexadecimalWithinRange) {
    EXPECT_EQ(ParseNumber("42", 0, 255, "N"), 42);
    EXPECT_EQ(ParseNumber("0x2A", 0, 255, "N"), 42);
    EXPECT_EQ(ParseNumber("0X2a", 0, 255, "N"), 42);
    EXPECT_EQ(ParseNumber("-7", -10, 10, "N"), -7);
    EXPECT_EQ(ParseNumber("0xFFFF", 0, 0xFFFF, "N"), 0xFFFF);
}

TEST(CliNumbers, RefusesWithOneLineNamingTheArgument) {
    // The cases: empty text, a bare sign, a bare prefix, an inner space, an exponent, a bad hex
    // digit, 256 and -1 just outside 0..255, an explicit plus sign, and a value too large for any
    // int.
    for (const char* bad : {"", "-", "0x", "4 2", "1e3", "0x1G", "256", "-1", "+5", "99999999999999999999999"}) {
        try {
            ParseNumber(bad, 0, 255, "ADDRESS");
            // This runs only if ParseNumber returned instead of throwing.
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const UsageError& e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.starts_with("ADDRESS: ")) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
}

// Whitespace separates groups, and the digits inside a group pair up into bytes, so "04AB" gives
// two bytes and a lone "1" gives 0x01. "123" is refused because its group has an odd digit count.
// The 0x prefix and commas are refused too.
TEST(CliHexBytes, SpacedJoinedAndSingleDigits) {
    const std::vector<std::uint8_t> expected{0x01, 0x03, 0x04, 0xAB};
    EXPECT_EQ(ParseHexBytes("01 03 04 AB", "F"), expected);
    EXPECT_EQ(ParseHexBytes("010304ab", "F"), expected);
    EXPECT_EQ(ParseHexBytes(" 1 3  04AB ", "F"), expected);
    EXPECT_TRUE(ParseHexBytes("  ", "F").empty());
    for (const char* bad : {"123", "0G", "0x01", "01,02"}) EXPECT_THROW(ParseHexBytes(bad, "F"), UsageError) << bad;
    // FormatHexBytes writes two uppercase digits per byte, separated by single spaces.
    EXPECT_EQ(FormatHexBytes(expected.data(), 4), "01 03 04 AB");
}

TEST(CliOptions, FlagsValuesAndPositionalNumbers) {
    // The constructor takes the arguments, the known flags and the known value options.
    // "--address" takes "0x10" as its value, and both "5" and "-3" are positional in their
    // original order.
    const Options options({"--rtu", "5", "--address", "0x10", "-3"}, {"--rtu", "--ascii"}, {"--address"});
    EXPECT_TRUE(options.Has("--rtu"));
    // Choose returns true when its first option is present. The later cases show it throws when
    // both options or neither are given.
    EXPECT_TRUE(options.Choose("--rtu", "--ascii"));
    EXPECT_EQ(options.Require("--address"), "0x10");
    EXPECT_EQ(options.Value("--answer"), nullptr);
    EXPECT_EQ(options.Positional(), (std::vector<std::string>{"5", "-3"}));
    EXPECT_THROW(options.Require("--answer"), UsageError);

    // The constructor itself refuses an unknown option, a value option with no value after it, and
    // a flag given twice.
    EXPECT_THROW(Options({"--bogus"}, {"--rtu"}, {}), UsageError);
    EXPECT_THROW(Options({"--address"}, {}, {"--address"}), UsageError);
    EXPECT_THROW(Options({"--rtu", "--rtu"}, {"--rtu"}, {}), UsageError);
    EXPECT_THROW(Options({"--rtu", "--ascii"}, {"--rtu", "--ascii"}, {}).Choose("--rtu", "--ascii"), UsageError);
    EXPECT_THROW(Options({}, {"--rtu", "--ascii"}, {}).Choose("--rtu", "--ascii"), UsageError);
}

struct CliRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Runs the CLI in process with string streams, so each test reads the exit code and both outputs
// without a console.
CliRun Cli(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CliVerbs, FrameAndCrcPrintTheirOneLine) {
    EXPECT_EQ(Cli({"frame", "--rtu", "1", "3", "0x4700", "2"}).Out, "01 03 47 00 00 02 D0 BF\n");
    EXPECT_EQ(Cli({"frame", "--ascii", "0", "6", "0x4710", "5"}).Out, ":0006471000059E\n");
    EXPECT_EQ(Cli({"crc", "31", "32", "33", "34", "35", "36", "37", "38", "39"}).Out, "4B37\n");
    // crc takes its bytes either as separate arguments or as one joined hex string, and both forms
    // print the same line.
    EXPECT_EQ(Cli({"crc", "313233343536373839"}).Out, "4B37\n");
}

TEST(CliTrace, TakenFromAnyPlaceAndOnlyForTheRunThatAsksForIt) {
    // --trace is accepted before the verb and between a verb's arguments. It is removed before
    // parsing, so the output matches an untraced run.
    EXPECT_EQ(Cli({"--trace", "frame", "--rtu", "1", "3", "0x4700", "2"}).Out, "01 03 47 00 00 02 D0 BF\n");
    const CliRun traced = Cli({"crc", "31", "--trace", "32"});
    EXPECT_EQ(traced.Code, 0);
    EXPECT_EQ(traced.Out, Cli({"crc", "31", "32"}).Out);
    // crc puts nothing on a line, so the sink has nothing to write to stderr.
    EXPECT_TRUE(traced.Err.empty()) << "no line sent, no line traced";
    EXPECT_EQ(TraceSink(), nullptr) << "the sink goes with the run";

    std::vector<std::string> args{"read", "--trace", "--port", "/dev/ttyUSB0"};
    std::ostringstream err;
    {
        // TraceScope removes "--trace" from args in place and installs a sink that writes to err.
        // The sink lives only as long as the scope.
        const TraceScope scope(args, err);
        EXPECT_EQ(args, (std::vector<std::string>{"read", "--port", "/dev/ttyUSB0"}));
        ASSERT_NE(TraceSink(), nullptr);
        TrafficFrame frame;
        frame.Length = 1;
        frame.Bytes[0] = 0x1B;  // never a raw control byte on the terminal
        TraceSink()->Take(frame);
    }
    // A default frame with one byte is traced at time zero in the TX direction. The byte is shown
    // in hex and then as an escaped, quoted string.
    EXPECT_EQ(err.str(), "00:00:00.000  TX  1B  \"\\x1B\"\n");
}

TEST(CliVerbs, CheckPrintsOutcomeAndValuesWithItsExitCode) {
    // check decodes the answer against the request. A good answer prints outcome 0 and then each
    // value on its own line, with exit code 0.
    const CliRun good = Cli({"check", "--rtu", "--monitor", "--request", "01 03 47 00 00 02 D0 BF", "--answer",
                          "01 03 04 01 2C 00 64 3B ED"});
    EXPECT_EQ(good.Code, 0);
    EXPECT_EQ(good.Out, "0\n300\n100\n");

    const CliRun exception = Cli({"check", "--ascii", "--recorder", "--request", ":010347000002B3", "--answer", ":0183027A"});
    EXPECT_EQ(exception.Code, 1);
    EXPECT_EQ(exception.Out, "2 illegal address  !!!\n");

    const CliRun channel200 = Cli({"check", "--ascii", "--recorder", "--address", "200", "--request", ":010347000002B3",
                                "--answer", ":C80304FF9C006432"});
    // --address 200 makes check expect the answer from that address, and values print as signed
    // numbers, here -100.
    EXPECT_EQ(channel200.Out, "0\n-100\n");

    const CliRun other = Cli({"check", "--rtu", "--monitor", "--address", "2", "--request", "01 03 47 00 00 02 D0 BF",
                           "--answer", "01 03 04 01 2C 00 64 3B ED"});
    EXPECT_EQ(other.Code, 1);
    // The same good answer as the first case is refused when --address says 2, giving exit code 1.
    EXPECT_EQ(other.Out, "wrong-address Address not correct\n");

    const CliRun silent = Cli({"check", "--rtu", "--recorder", "--request", "01 03 47 00 00 02", "--answer", ""});
    // An empty --answer is handled as no answer at all, which gives the timeout outcome 15.
    EXPECT_EQ(silent.Out, "15 Received data time out error\n");
}

TEST(CliVerbs, BadArgumentsGiveOneLineOnStderrAndCodeTwo) {
    // The cases: no arguments, an unknown verb, frame missing values, address 248, a bad hex digit
    // for crc, check without --answer, a malformed ASCII request, and an answer of 303 hex digits.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nope"},
        {"frame", "--rtu", "1", "3"},
        {"frame", "--rtu", "248", "3", "0", "1"},
        {"crc", "0G"},
        {"check", "--rtu", "--monitor", "--request", "01"},
        {"check", "--ascii", "--recorder", "--request", "x", "--answer", ":01"},
        {"check", "--rtu", "--monitor", "--request", "01", "--answer", std::string(3 * 101, '0')},
    };
    for (const auto& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.Code, kExitUsage);
        EXPECT_TRUE(run.Out.empty());
        ASSERT_FALSE(run.Err.empty());
        // The first newline sitting at the last index means stderr holds exactly one line, ending
        // in a newline.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
}

TEST(CliVerbs, EveryVerbAnswersHelp) {
    ASSERT_GE(Verbs().size(), 3u);
    for (const Verb& verb : Verbs()) {
        const CliRun run = Cli({std::string(verb.Name), "--help"});
        EXPECT_EQ(run.Code, 0);
        // Each verb's usage line starts with its registered name.
        EXPECT_TRUE(run.Out.starts_with("usage: txcli " + std::string(verb.Name))) << run.Out;
    }
    EXPECT_EQ(Cli({"--help"}).Code, 0);
}

// Each verb of the overview stands apart from its summary, however long its name.
TEST(CliVerbs, OverviewSeparatesEveryNameFromItsSummary) {
    const std::string out = Cli({"--help"}).Out;
    for (const Verb& verb : Verbs()) {
        // Each overview line is a newline, two spaces, the verb name and two more spaces. This
        // holds for the longest name too.
        EXPECT_NE(out.find("\n  " + std::string(verb.Name) + "  "), std::string::npos) << verb.Name;
    }
}

}  // namespace
}  // namespace tx::cli
