/*
 * Checks ParseUtilityOptions, which fills UtilityOptions from the argument list or fails with a
 * one-line reason, along with the help and version lookups and the help text. Parsing resets the
 * options first. It accepts --port both as two arguments and in the = form, keeping ports in the
 * order given. --demo turns wire time on unless --no-wire-time is also given.
 */
#include "core/utility_options.h"

#include <gtest/gtest.h>

namespace tx {
namespace {

TEST(UtilityOptions, DemoAndRepeatedPortsInTheirOrder) {
    UtilityOptions options;
    std::string error;
    // Ports keep their given order, and the COM number is read from the name: COM3 gives 3, COM12
    // gives 12.
    ASSERT_TRUE(ParseUtilityOptions({"--port", "COM3=/dev/ttyUSB1", "--demo", "--port=COM12=/dev/ttyS0"}, options,
                                    error))
        << error;
    EXPECT_TRUE(options.Demo);
    EXPECT_FALSE(options.Help);
    ASSERT_EQ(options.Ports.size(), 2U);
    EXPECT_EQ(options.Ports[0].Number, 3);
    EXPECT_EQ(options.Ports[0].Path, "/dev/ttyUSB1");
    EXPECT_EQ(options.Ports[1].Number, 12);
    EXPECT_EQ(options.Ports[1].Path, "/dev/ttyS0");
}

TEST(UtilityOptions, NothingGivenMeansTheSystemsPortsOnly) {
    UtilityOptions options;
    // Set beforehand to show that parsing resets it: an empty list leaves Demo false.
    options.Demo = true;
    std::string error;
    ASSERT_TRUE(ParseUtilityOptions({}, options, error));
    EXPECT_FALSE(options.Demo);
    EXPECT_TRUE(options.Ports.empty());
}

TEST(UtilityOptions, UnusableArgumentsAreRefusedWithAReason) {
    // In order: --port without a value, COM13 (refused while COM12 is accepted), a path that is
    // not absolute, an unknown option close to --demo, and a word without dashes.
    const std::vector<std::vector<std::string>> cases = {
        {"--port"}, {"--port", "COM13=/dev/ttyUSB0"}, {"--port=COM1=ttyUSB0"}, {"--demos"}, {"demo"},
    };
    for (const auto& args : cases) {
        UtilityOptions options;
        std::string error;
        EXPECT_FALSE(ParseUtilityOptions(args, options, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

TEST(UtilityOptions, TheDemoPacesItsAnswersUnlessAskedNotTo) {
    UtilityOptions options;
    std::string error;
    ASSERT_TRUE(ParseUtilityOptions({"--demo"}, options, error));
    EXPECT_TRUE(options.WireTime);
    // The same options object is reused; the second parse turns WireTime off.
    ASSERT_TRUE(ParseUtilityOptions({"--demo", "--no-wire-time"}, options, error));
    EXPECT_FALSE(options.WireTime);
}

// An argument is quoted in the one-line reason with its control characters escaped and cut short.
TEST(UtilityOptions, ReasonsQuoteArgumentsSafely) {
    // Control characters are written as escapes (\n, \x1B) so the reason stays on one line;
    // printable text such as [2J is kept as it is.
    UtilityOptions options;
    std::string error;
    ASSERT_FALSE(ParseUtilityOptions({"--x\n\x1B[2Jy"}, options, error));
    EXPECT_EQ(error, "unknown option --x\\n\\x1B[2Jy (--help lists the options)");
    // A 510-character argument is quoted as its first 37 characters plus "...", so the trailing \r
    // never appears in the reason.
    ASSERT_FALSE(ParseUtilityOptions({"--port", "COM1=dev/" + std::string(500, 'a') + "\r"}, options, error));
    EXPECT_EQ(error, "--port: \"COM1=dev/" + std::string(28, 'a') +
                         "...\": the device must be given by its absolute path, for example /dev/ttyUSB0");
}

TEST(UtilityOptions, HelpIsFoundAmongAnyArguments) {
    EXPECT_TRUE(AsksForHelp({"--demo", "--help"}));
    // -h is found even next to an unknown option.
    EXPECT_TRUE(AsksForHelp({"-h", "--bogus"}));
    EXPECT_FALSE(AsksForHelp({"--demo", "--port", "COM1=/dev/x"}));
    EXPECT_TRUE(AsksForVersion({"--demo", "--version"}));
    EXPECT_FALSE(AsksForVersion({"--demo", "--help"}));
    const std::string help = UtilityHelpText();
    // The help text must name each option, including the form of --port.
    for (const char* option : {"--demo", "--no-wire-time", "--port COMn=PATH", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace tx
