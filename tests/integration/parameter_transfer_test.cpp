// Parameter sets carried between simulated controllers with txcli: a backup restored into another
// controller, and a broadcast that every controller on the line takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

constexpr int kBroadcastTimeoutMs = 100000;  // each broadcast item waits out its answer time-out

class ParameterTransferTest : public ::testing::Test {
protected:
    static CliResult Txcli(const testing::TxsimProcess& sim, const std::string& verb, int address,
                           const std::vector<std::string>& args, int timeoutMs = 15000) {
        std::vector<std::string> all = {verb, "--port", sim.DevicePath(), "--rtu", "--address", std::to_string(address)};
        all.insert(all.end(), args.begin(), args.end());
        return RunTxcli(all, timeoutMs);
    }

    // Makes the controller's set differ from the factory one: a parameter and two memory-only bytes.
    static void Personalise(const testing::TxsimProcess& sim, int address) {
        for (const std::vector<std::string>& write :
             {std::vector<std::string>{"0x4701", "1234"}, {"0x472A", "0x5AA5"}, {"0x474C", "0x825C"},
              {"0x472A", "0x5AA5"}, {"0x474C", "0xC8A7"}}) {
            const CliResult r = Txcli(sim, "write", address, write);
            ASSERT_EQ(r.Code, 0) << r.Err;
        }
    }

    std::string Backup(const testing::TxsimProcess& sim, int address, const std::string& name) {
        const std::string path = dir_.File(name);
        const CliResult r = Txcli(sim, "backup", address, {"--out", path});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return test::ScratchDir::Read(path);
    }

    test::ScratchDir dir_;
};

TEST_F(ParameterTransferTest, ABackupRestoredIntoAnotherControllerGivesTheSameMemory) {
    const testing::TxsimProcess source({"addr=1,model=B,framing=rtu"});
    const testing::TxsimProcess target({"addr=5,model=B,framing=rtu"});
    ASSERT_TRUE(source.Ok() && target.Ok());
    Personalise(source, 1);
    const std::string saved = Backup(source, 1, "SOURCE.PAR");
    ASSERT_EQ(saved.size(), 260u);
    EXPECT_EQ(static_cast<unsigned char>(saved[130]), 0x5C);
    EXPECT_EQ(saved.substr(256, 2), std::string("B\x03", 2));

    const CliResult restore = Txcli(target, "restore", 5, {dir_.File("SOURCE.PAR")});
    ASSERT_EQ(restore.Code, 0) << restore.Err;
    const std::string copied = Backup(target, 5, "TARGET.PAR");
    EXPECT_EQ(copied, saved);

    const CliResult info = RunTxcli({"parinfo", dir_.File("TARGET.PAR")});
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_NE(info.Out.find("model B\nF/W Version 3.12\ncheck byte good\n"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("0x4701  Set value  0x04D2  1234"), std::string::npos) << info.Out;
}

TEST_F(ParameterTransferTest, ABroadcastLeavesEveryControllersMemoryEqualToTheSet) {
    const testing::TxsimProcess sim(
        {"addr=1,model=B,framing=rtu", "addr=2,model=B,framing=rtu", "addr=3,model=B,framing=rtu"});
    ASSERT_TRUE(sim.Ok());
    Personalise(sim, 1);
    const std::string set = Backup(sim, 1, "SET.PAR");
    ASSERT_EQ(set.size(), 260u);

    const CliResult refused = Txcli(sim, "restore", 1, {"--broadcast", dir_.File("missing.PAR")});
    EXPECT_EQ(refused.Code, 1);
    const CliResult broadcast = Txcli(sim, "restore", 1, {"--broadcast", dir_.File("SET.PAR")}, kBroadcastTimeoutMs);
    ASSERT_EQ(broadcast.Code, 0) << broadcast.Err;
    for (int address : {2, 3}) {
        const std::string memory = Backup(sim, address, "D" + std::to_string(address) + ".PAR");
        EXPECT_EQ(memory, set) << "address " << address;
    }
}

}  // namespace
}  // namespace tx
