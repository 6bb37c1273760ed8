#include "cli/port_options.h"

#include <gtest/gtest.h>

#include "cli/cli_args.h"

namespace tx::cli {
namespace {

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
    EXPECT_THROW(port.RequireAddress(), UsageError);
    EXPECT_EQ(args, (std::vector<std::string>{"0x4700", "2"}));
    EXPECT_EQ(port.Echo, EchoMode::Auto);
}

TEST(CliPortOptions, EchoModeOfTheAdapter) {
    for (const auto& [text, mode] : {std::pair{"off", EchoMode::Off}, std::pair{"on", EchoMode::On},
                                     std::pair{"auto", EchoMode::Auto}}) {
        std::vector<std::string> args{"--port", "/dev/x", "--echo", text, "1"};
        EXPECT_EQ(TakePortOptions(args).Echo, mode);
        EXPECT_EQ(args, (std::vector<std::string>{"1"}));
    }
}

TEST(CliPortOptions, EveryOptionTakenOutOfTheVerbArguments) {
    std::vector<std::string> args{"--rtu", "--baud", "19200", "--verbose", "--parity", "odd", "--data",  "8",
                                  "--stop", "2",   "--address", "0x10", "--port", "/dev/pts/3", "-5"};
    const PortOptions port = TakePortOptions(args);
    EXPECT_EQ(port.Path, "/dev/pts/3");
    EXPECT_EQ(port.Settings.BaudRate, 19200);
    EXPECT_EQ(port.Settings.ParityCode, 2);
    EXPECT_EQ(port.Settings.DataBits, 8);
    EXPECT_EQ(port.Settings.StopBits, 2);
    EXPECT_TRUE(port.Settings.IsRtu);
    EXPECT_EQ(port.RequireAddress(), 16);
    EXPECT_EQ(args, (std::vector<std::string>{"--verbose", "-5"}));
}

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

}  // namespace
}  // namespace tx::cli
