// txcli scan and set-protocol against the simulated bus: finding controllers at their own settings, moving
// one, and synchronising the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// Time limit for the first scan below. That scan gives no baud rate yet reports controllers at
// 19200 and 38400, so it goes through more than one rate and needs far longer than RunTxcli's 15 s
// default.
constexpr int kScanLimitMs = 90000;

class TxcliScanTest : public ::testing::Test {
protected:
    // Each test gets a new simulator, so an address or baud rate that set-protocol changes in one
    // test is not there in the next.
    void SetUp() override {
        // Model C keeps its address and line settings in 0x470B; a pseudo-terminal shows only the baud rate,
        // so the simulated controllers tell each other apart by baud rate and framing.
        sim_ = std::make_unique<testing::TxsimProcess>(
            std::vector<std::string>{"addr=3,model=C,baud=19200", "addr=7,model=C,baud=38400,framing=rtu"});
        // An ASSERT in SetUp stops the test before its body runs, so no txcli run goes against a
        // simulator that failed to start.
        ASSERT_TRUE(sim_->Ok()) << sim_->Errors();
    }
    // Puts the port right after the verb. For example, {"scan", "--address-range", "2-9"} becomes
    // {"scan", "--port", <device>, "--address-range", "2-9"}. The verb must be the first element.
    CliResult Txcli(std::vector<std::string> args, int limitMs = 15000) {
        args.insert(args.begin() + 1, {"--port", sim_->DevicePath()});
        return RunTxcli(args, limitMs);
    }

    std::unique_ptr<testing::TxsimProcess> sim_;
};

TEST_F(TxcliScanTest, ScanFindsBothControllersAtTheirAddressesAndSettings) {
    const CliResult scan =
        Txcli({"scan", "--address-range", "2-9", "--parity", "even", "--data", "8", "--stop", "1"}, kScanLimitMs);
    EXPECT_EQ(scan.Code, 0) << scan.Err;
    // There is one line per controller, in the option form that reaches it. Address 7 ends in
    // --rtu because it was set up with framing=rtu.
    EXPECT_EQ(scan.Out,
              "found 3: --baud 19200 --parity even --data 8 --stop 1 --ascii\n"
              "found 7: --baud 38400 --parity even --data 8 --stop 1 --rtu\n");
    // Progress and the summary go to standard error, so standard output holds only the found lines
    // that the previous check compares exactly.
    EXPECT_NE(scan.Err.find("Estimate time left : "), std::string::npos) << scan.Err;
    EXPECT_NE(scan.Err.find("Search Completed,Found 2 items"), std::string::npos) << scan.Err;

    const CliResult first = Txcli({"scan", "--address-range", "1-9", "--baud", "19200", "--ascii", "--first"});
    EXPECT_EQ(first.Code, 0) << first.Err;
    EXPECT_EQ(first.Out, "found 3: --baud 19200 --parity odd --data 7 --stop 1 --ascii\n");

    // When no controller answers in the range, the exit code is 1 and standard output is empty.
    // This is different from the exit code 2 that bad arguments get in the last test.
    const CliResult none = Txcli({"scan", "--address-range", "100-103", "--baud", "9600", "--ascii"});
    EXPECT_EQ(none.Code, 1);
    EXPECT_EQ(none.Out, "");
}

TEST_F(TxcliScanTest, SetProtocolMovesAControllerAndSyncGivesTheNextOneTheFollowingAddress) {
    // Moves the controller from address 3 at 19200 to address 5 at 9600.
    const CliResult moved = Txcli({"set-protocol", "--baud", "19200", "--address", "3", "--new-address", "5",
                                   "--new-baud", "9600"});
    EXPECT_EQ(moved.Code, 0) << moved.Err;
    EXPECT_EQ(moved.Out, "the controller now answers at address 5\nSET Protocol Success\n");
    // No --baud is given here, so identify runs at txcli's default rate. The answer there shows
    // that the new rate took effect. The next line shows that address 3 at the old rate no longer
    // answers.
    EXPECT_EQ(Txcli({"identify", "--address", "5"}).Out, "model C\nF/W Version 2.00\n");
    EXPECT_EQ(Txcli({"identify", "--address", "3", "--baud", "19200"}).Code, 1) << "gone from its old address";

    // --sync with the address unchanged. The check on address 6 below expects the controller after
    // it to take the following address.
    const CliResult sync = Txcli({"set-protocol", "--address", "5", "--new-address", "5", "--sync"});
    EXPECT_EQ(sync.Code, 0) << sync.Err;
    EXPECT_NE(sync.Err.find("COMMUNICATION AUTO SYNCHRONIZE SUCCESS"), std::string::npos);
    const CliResult next = Txcli({"identify", "--address", "6"});
    EXPECT_EQ(next.Code, 0) << "the controller after it took address 6 and 9600 ASCII: " << next.Err;

    // No controller has address 9, so set-protocol ends with exit code 1 and the fixed timeout
    // text, not a success.
    const CliResult missing = Txcli({"set-protocol", "--address", "9", "--new-address", "10"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "txcli set-protocol: Timeout error,Fail to changed\n");
}

// The cases are an address of 0, a reversed range, an address over 247, --address with scan,
// set-protocol without --new-address or with a new address that is out of range or not a number.
TEST_F(TxcliScanTest, BadArgumentsAreRefused) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"scan", "--address-range", "0-5"},
             {"scan", "--address-range", "9-5"},
             {"scan", "--address-range", "248"},
             {"scan", "--address", "5"},
             {"set-protocol", "--address", "1"},
             {"set-protocol", "--address", "1", "--new-address", "248"},
             {"set-protocol", "--address", "1", "--new-address", "x"},
         }) {
        // The message names the verb and the last argument, so a failing case can be picked out
        // from the loop.
        EXPECT_EQ(Txcli(args).Code, 2) << args[0] << ' ' << args.back();
    }
}

}  // namespace
}  // namespace tx
