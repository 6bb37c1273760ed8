/*
 * Tests how port options are taken out of a verb's arguments, how line settings follow the
 * protocol rules, and how repeated addresses are collected. TakePortOptions edits the argument
 * vector in place: it removes every option it knows, with its value, and leaves everything else in
 * its original order. It returns the path, the line settings, an optional address, the echo mode
 * and the notes on any defaults it changed. A rule broken by a default is corrected and noted in
 * Adjusted, while a rule broken by given options ends in a one-line UsageError. TakeAddressList
 * does the same removal for repeated --address options, up to a limit.
 */
#include "cli/port_options.h"

#include <gtest/gtest.h>

#include "cli/cli_args.h"

namespace tx::cli {
namespace {

// With only --port given, the settings are 9600 baud, parity code 1, 7 data bits, 1 stop bit and
// ASCII framing, with no address and echo set to Auto. The positionals before and after --port
// keep their order.
TEST(CliPortOptions, DefaultsAreTheFactoryLineSettings) {
    std::vector<std::string> args{"0x4700", "--port", "/dev/ttyUSB0", "2"};
    const PortOptions port = TakePortOptions(args);
    EXPECT_EQ(port.Path, "/dev/ttyUSB0");
    EXPECT_EQ(port.Settings.BaudRate, 9600);
    EXPECT_EQ(port.Settings.ParityCode, 1);
    EXPECT_EQ(port.Settings.DataBits, 7);
    EXPECT_EQ(port.Settings.StopBits, 1);
    EXPECT_FALSE(port.Settings.IsRtu);
    EXPECT_FALSE(port.Address.has_value());
    // When no --address was given, RequireAddress throws instead of returning a value.
    EXPECT_THROW(port.RequireAddress(), UsageError);
    EXPECT_EQ(args, (std::vector<std::string>{"0x4700", "2"}));
    EXPECT_EQ(port.Echo, EchoMode::Auto);
}

// Each word of --echo maps to its mode, and both the option and its value leave the vector, so
// only "1" remains.
TEST(CliPortOptions, EchoModeOfTheAdapter) {
    for (const auto& [text, mode] : {std::pair{"off", EchoMode::Off}, std::pair{"on", EchoMode::On},
                                     std::pair{"auto", EchoMode::Auto}}) {
        std::vector<std::string> args{"--port", "/dev/x", "--echo", text, "1"};
        EXPECT_EQ(TakePortOptions(args).Echo, mode);
        EXPECT_EQ(args, (std::vector<std::string>{"1"}));
    }
}

// --verbose is not a port option and stays, and "-5" stays as a positional rather than being read
// as an option. "none" gives parity code 0, and "0x10" is read as hex, giving address 16.
TEST(CliPortOptions, EveryOptionTakenOutOfTheVerbArguments) {
    std::vector<std::string> args{"--rtu", "--baud", "19200", "--verbose", "--parity", "none", "--data",  "8",
                                  "--stop", "2",   "--address", "0x10", "--port", "/dev/pts/3", "-5"};
    const PortOptions port = TakePortOptions(args);
    EXPECT_EQ(port.Path, "/dev/pts/3");
    EXPECT_EQ(port.Settings.BaudRate, 19200);
    EXPECT_EQ(port.Settings.ParityCode, 0);
    EXPECT_EQ(port.Settings.DataBits, 8);
    EXPECT_EQ(port.Settings.StopBits, 2);
    EXPECT_TRUE(port.Settings.IsRtu);
    EXPECT_EQ(port.RequireAddress(), 16);
    EXPECT_EQ(args, (std::vector<std::string>{"--verbose", "-5"}));
    // Adjusted is empty here because the given settings already follow every rule, so there is
    // nothing to correct.
    EXPECT_TRUE(port.Adjusted.empty());
}

// The protocol dialog's rules: RTU runs at 8 data bits, 8 data bits with parity take 1 stop bit, 7 without
// parity 2. A default is adjusted and said; given options that break a rule are refused.
TEST(CliPortOptions, LineSettingsFollowTheDialogsRules) {
    struct Case {
        std::vector<std::string> Args;
        int Data, Parity, Stop;
        std::vector<std::string> Adjusted;
    };
    // Parity codes as the cases show: none is 0, even is 1 (the default), odd is 2. With --rtu
    // alone, the default 7 data bits become 8. With --parity none alone, the default 1 stop bit
    // becomes 2. A value the user gave is never changed.
    const Case cases[] = {
        {{"--rtu"}, 8, 1, 1, {"--data 8: RTU runs at 8 data bits"}},
        {{"--rtu", "--parity", "none"}, 8, 0, 1, {"--data 8: RTU runs at 8 data bits"}},
        {{"--rtu", "--data", "8"}, 8, 1, 1, {}},
        {{"--parity", "none"}, 7, 0, 2, {"--stop 2: 7 data bits without parity take 2 stop bits"}},
        {{"--data", "7", "--parity", "none", "--stop", "2"}, 7, 0, 2, {}},
        {{"--data", "8", "--parity", "none", "--stop", "2"}, 8, 0, 2, {}},
        {{"--data", "8", "--parity", "odd"}, 8, 2, 1, {}},
        {{"--ascii", "--parity", "even", "--stop", "2"}, 7, 1, 2, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        // --port is appended to each case because TakePortOptions refuses arguments that lack it.
        args.insert(args.end(), {"--port", "/dev/x"});
        const PortOptions port = TakePortOptions(args);
        EXPECT_EQ(port.Settings.DataBits, c.Data) << c.Args[0] << ' ' << c.Args.back();
        EXPECT_EQ(port.Settings.ParityCode, c.Parity) << c.Args[0] << ' ' << c.Args.back();
        EXPECT_EQ(port.Settings.StopBits, c.Stop) << c.Args[0] << ' ' << c.Args.back();
        EXPECT_EQ(port.Adjusted, c.Adjusted) << c.Args[0] << ' ' << c.Args.back();
    }

    // Each refusal names the full combination that breaks a rule, defaults included. For example,
    // "--rtu --stop 2" is reported as "--data 8, --parity even and --stop 2", where 8 comes from
    // the RTU adjustment and even is the default parity.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--rtu", "--data", "7"}, "--data 7 with RTU: RTU runs at 8 data bits"},
        {{"--rtu", "--stop", "2"}, "--data 8, --parity even and --stop 2: 8 data bits with parity take 1 stop bit"},
        {{"--data", "8", "--parity", "odd", "--stop", "2"},
         "--data 8, --parity odd and --stop 2: 8 data bits with parity take 1 stop bit"},
        {{"--parity", "none", "--stop", "1"},
         "--data 7, --parity none and --stop 1: 7 data bits without parity take 2 stop bits"},
    };
    for (const auto& [given, text] : refused) {
        std::vector<std::string> args = given;
        args.insert(args.end(), {"--port", "/dev/x"});
        try {
            TakePortOptions(args);
            ADD_FAILURE() << "accepted " << given.back();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }

    // set-protocol's new settings: the same rules on settings of its own, named by their options.
    CommSettings after;
    after.IsRtu = true;
    after.ParityCode = 0;
    // With both flags false, ApplyLineRules changes DataBits to 8 and names the option with the
    // given "--new-" prefix. With the first flag true, the same 7 data bits under RTU is refused
    // instead of adjusted.
    EXPECT_EQ(ApplyLineRules(after, false, false, "--new-"),
              (std::vector<std::string>{"--new-data 8: RTU runs at 8 data bits"}));
    EXPECT_EQ(after.DataBits, 8);
    after.DataBits = 7;
    EXPECT_THROW(ApplyLineRules(after, true, false, "--new-"), UsageError);
}

// The cases: no arguments at all, --port with no value or an empty path, a baud rate that is not
// accepted or not a number, an unknown parity, 6 data bits, 3 stop bits, both framings at once,
// addresses 0 and 248, a second --port, an unknown echo word, and --echo with no value. Each must
// throw a non-empty message with no newline.
TEST(CliPortOptions, RefusesWithOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--port"},
        {"--port", ""},
        {"--port", "/dev/x", "--baud", "9601"},
        {"--port", "/dev/x", "--baud", "fast"},
        {"--port", "/dev/x", "--parity", "mark"},
        {"--port", "/dev/x", "--data", "6"},
        {"--port", "/dev/x", "--stop", "3"},
        {"--port", "/dev/x", "--ascii", "--rtu"},
        {"--port", "/dev/x", "--address", "0"},
        {"--port", "/dev/x", "--address", "248"},
        {"--port", "/dev/x", "--port", "/dev/y"},
        {"--port", "/dev/x", "--echo", "maybe"},
        {"--port", "/dev/x", "--echo"},
    };
    for (auto args : cases) {
        try {
            TakePortOptions(args);
            ADD_FAILURE() << "accepted " << args.size() << " arguments";
        } catch (const UsageError& e) {
            const std::string text = e.what();
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
}

// Every --address is removed together with its value. The values come back in the order given,
// with hex parsed (0x10 becomes 16), and the other arguments keep their order.
TEST(CliAddressList, TakesEveryAddressAndLeavesTheRestInOrder) {
    std::vector<std::string> args{"--address", "3", "--port", "/dev/x", "--address", "0x10", "--passes", "2"};
    EXPECT_EQ(TakeAddressList(args, 4, AddressRepeats::Refused), (std::vector<int>{3, 16}));
    EXPECT_EQ(args, (std::vector<std::string>{"--port", "/dev/x", "--passes", "2"}));

    std::vector<std::string> twice{"--address", "5", "--address", "5"};
    // With AddressRepeats::Allowed, a repeated address is kept once for each time it was given.
    EXPECT_EQ(TakeAddressList(twice, 2, AddressRepeats::Allowed), (std::vector<int>{5, 5}));
}

TEST(CliAddressList, RefusesWithWhatIsWrong) {
    struct Case {
        std::vector<std::string> Args;
        int AtMost;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {{"--port", "/dev/x"}, 4, "--address is missing"},
        {{"--address", "1", "--address", "2", "--address", "3"}, 2, "at most 2 addresses"},
        {{"--address", "7", "--address", "7"}, 4, "--address 7 is given twice"},
        {{"--address", "248"}, 4, "--address"},
        {{"--address", "0"}, 4, "--address"},
        {{"--address"}, 4, "--address needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        try {
            TakeAddressList(args, c.AtMost, AddressRepeats::Refused);
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const UsageError& e) {
            // rfind with position 0 equal to 0 means the message starts with Text. For addresses 0
            // and 248, only the leading option name is checked.
            EXPECT_EQ(std::string(e.what()).rfind(c.Text, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace tx::cli
