/*
 * Tests ParseTxsimArguments, which turns a command-line list into TxsimOptions: repeated --device
 * specs, a link path, an unlock code in hex or decimal, and flags. The refused cases check that
 * errors name the reason, show control characters escaped, pass spec errors through, and catch two
 * devices that would answer the same address.
 */
#include <gtest/gtest.h>

#include "sim/txsim_options.h"

namespace tx::sim {
namespace {

TEST(TxsimOptions, DevicesLinkAndUnlockCode) {
    TxsimOptions options;
    std::string error;
    // Two devices at address 1 are allowed here because one uses ASCII and the other RTU framing.
    // The same address with the same framing is refused below.
    ASSERT_TRUE(ParseTxsimArguments({"--device", "addr=1", "--device", "addr=1,framing=rtu", "--link", "/tmp/x",
                                     "--unlock-code", "0x1234", "--exit-with-parent"},
                                    options, error))
        << error;
    EXPECT_EQ(options.Devices.size(), 2u);
    EXPECT_EQ(options.LinkPath, "/tmp/x");
    EXPECT_EQ(options.UnlockCode, 0x1234);
    EXPECT_TRUE(options.ExitWithParent);
    EXPECT_FALSE(options.WireTime);
    // Reusing options shows each parse starts fresh: LinkPath goes back to empty and Echo to
    // false. 0x1234 and 4660 are the same code.
    ASSERT_TRUE(ParseTxsimArguments({"--device", "addr=3", "--unlock-code", "4660", "--wire-time"}, options, error));
    EXPECT_TRUE(options.WireTime);
    EXPECT_FALSE(options.Echo);
    EXPECT_EQ(options.UnlockCode, 4660);
    EXPECT_EQ(options.LinkPath, "");
    ASSERT_TRUE(ParseTxsimArguments({"--device", "addr=1", "--echo"}, options, error));
    EXPECT_TRUE(options.Echo);
    // --help is accepted alone, without the --device that every other command line needs.
    ASSERT_TRUE(ParseTxsimArguments({"--help"}, options, error));
    EXPECT_TRUE(options.Help);
}

TEST(TxsimOptions, RefusedCommandLines) {
    // The unlock code must fit in 16 bits, so 0x10000 is refused, and "0x" with no digits is
    // refused too. A carriage return and line feed in an argument are shown as \r\n.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "at least one --device"},
        {{"--device"}, "--device needs a value"},
        {{"--device", "addr=1", "--unlock-code", "0x10000"}, "--unlock-code must be"},
        {{"--device", "addr=1", "--unlock-code", "0x"}, "--unlock-code must be"},
        {{"--device", "addr=1", "--verbose"}, "unknown argument '--verbose'"},
        {{"--device", "addr=1", "--x\r\n"}, "unknown argument '--x\\r\\n'"},
        {{"--device", "addr=0"}, "addr must be 1 to 247"},
        {{"--device", "addr=4", "--device", "addr=4,model=C"}, "two devices would answer address 4"},
    };
    for (const auto& [args, reason] : cases) {
        TxsimOptions options;
        std::string error;
        EXPECT_FALSE(ParseTxsimArguments(args, options, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tx::sim
