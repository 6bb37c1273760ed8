// Parameter sets carried between simulated controllers with txcli: a backup restored into another
// controller, a broadcast that every controller on the line takes, and on a line of mixed models a
// broadcast refused before anything is written and the addressed write to each controller of the model.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// These replace Txcli's 15000 ms default for the runs that wait per item or ask the whole line.
constexpr int kBroadcastTimeoutMs = 100000;  // each broadcast item waits out its answer time-out
constexpr int kWholeLineTimeoutMs = 90000;   // every address of the line asked, at the probe's time-out

class ParameterTransferTest : public ::testing::Test {
protected:
    // Every run is RTU and addressed to one controller: VERB --port PATH --rtu --address N, then
    // ARGS.
    static CliResult Txcli(const testing::TxsimProcess& sim, const std::string& verb, int address,
                           const std::vector<std::string>& args, int timeoutMs = 15000) {
        std::vector<std::string> all = {verb, "--port", sim.DevicePath(), "--rtu", "--address", std::to_string(address)};
        all.insert(all.end(), args.begin(), args.end());
        return RunTxcli(all, timeoutMs);
    }

    // Makes the controller's set differ from the factory one: a parameter and two memory-only bytes.
    static void Personalise(const testing::TxsimProcess& sim, int address) {
        // The writes go in the listed order, and each write of 0x474C comes right after a write of
        // 0x472A with 0x5AA5. The first non-zero exit stops the test through ASSERT.
        for (const std::vector<std::string>& write :
             {std::vector<std::string>{"0x4701", "1234"}, {"0x472A", "0x5AA5"}, {"0x474C", "0x825C"},
              {"0x472A", "0x5AA5"}, {"0x474C", "0xC8A7"}}) {
            const CliResult r = Txcli(sim, "write", address, write);
            ASSERT_EQ(r.Code, 0) << r.Err;
        }
    }

    // Writes the backup to a file in the scratch folder and returns its contents. A failed run is
    // recorded with EXPECT, and whatever the file holds is still returned.
    std::string Backup(const testing::TxsimProcess& sim, int address, const std::string& name) {
        const std::string path = dir_.File(name);
        const CliResult r = Txcli(sim, "backup", address, {"--out", path});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return test::ScratchDir::Read(path);
    }

    test::ScratchDir dir_;
};

// After the source controller is personalised, its 260-byte backup is checked at two spots. It is
// restored into a controller at another address, and a new backup of that controller must equal
// the first byte for byte.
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

    // parinfo must read the copy as model B with a good check byte, and show 0x4701 as the
    // personalised 1234 (0x04D2).
    const CliResult info = RunTxcli({"parinfo", dir_.File("TARGET.PAR")});
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_NE(info.Out.find("model B\nF/W Version 3.12\ncheck byte good\n"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("0x4701  Set value  0x04D2  1234"), std::string::npos) << info.Out;
}

// Three model B controllers share one line, and the set is taken from address 1. Only addresses 2
// and 3 are compared afterwards, since address 1 is the source.
TEST_F(ParameterTransferTest, ABroadcastLeavesEveryControllersMemoryEqualToTheSet) {
    const testing::TxsimProcess sim(
        {"addr=1,model=B,framing=rtu", "addr=2,model=B,framing=rtu", "addr=3,model=B,framing=rtu"});
    ASSERT_TRUE(sim.Ok());
    Personalise(sim, 1);
    const std::string set = Backup(sim, 1, "SET.PAR");
    ASSERT_EQ(set.size(), 260u);

    // A broadcast naming a file that does not exist must exit 1 before the real broadcast runs.
    const CliResult refused = Txcli(sim, "restore", 1, {"--broadcast", dir_.File("missing.PAR")});
    EXPECT_EQ(refused.Code, 1);
    const CliResult broadcast =
        Txcli(sim, "restore", 1, {"--broadcast", "--line-holds", "1-3", dir_.File("SET.PAR")}, kBroadcastTimeoutMs);
    ASSERT_EQ(broadcast.Code, 0) << broadcast.Err;
    for (int address : {2, 3}) {
        const std::string memory = Backup(sim, address, "D" + std::to_string(address) + ".PAR");
        EXPECT_EQ(memory, set) << "address " << address;
    }
}

// Models B at 1 and 4, C at 2 and A at 3: B's registers are C's communication settings and A's COM write
// switch, so a broadcast of a model B set must not go out on this line.
class MixedLineTest : public ParameterTransferTest {
protected:
    // The simulator is built in the constructor, and SetUp first checks that it started.
    MixedLineTest()
        : sim_({"addr=1,model=B,framing=rtu", "addr=2,model=C,framing=rtu", "addr=3,model=A,framing=rtu",
                "addr=4,model=B,framing=rtu"}) {}

    // The set is taken from address 1 and the memories of 2, 3 and 4 are recorded before any
    // restore. This lets each test prove that what was not meant to change did not.
    void SetUp() override {
        ASSERT_TRUE(sim_.Ok()) << sim_.Errors();
        Personalise(sim_, 1);
        set_ = Backup(sim_, 1, "SET.PAR");
        ASSERT_EQ(set_.size(), 260u);
        for (int address : {2, 3, 4}) before_[address] = Memory(address);
    }

    // Each call overwrites the file M<address>.PAR in the scratch folder.
    std::string Memory(int address) { return Backup(sim_, address, "M" + std::to_string(address) + ".PAR"); }

    testing::TxsimProcess sim_;
    std::string set_;
    std::map<int, std::string> before_;
};

TEST_F(MixedLineTest, ABroadcastIsRefusedBeforeAnythingIsWrittenNamingTheOtherModels) {
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        std::vector<std::string> Said;
        int TimeoutMs;
    };
    // There are three ways for the line to be known: a named range, a list with a silent address
    // 9, and no list. With no list all 247 addresses are asked, so that case gets the long
    // time-out.
    const Case cases[] = {
        {"the line named", {"--line-holds", "1-4"},
         {"the controller at address 2 is a model C; the controller at address 3 is a model A"}, 15000},
        {"a named controller silent", {"--line-holds", "1,4,9"},
         {"no answer from address 9, named by --line-holds, so its model is not known"}, 15000},
        {"every address asked", {},
         {"the controller at address 2 is a model C; the controller at address 3 is a model A",
          "identifying the controllers on the line: 247 of 247 addresses asked, 4 found"},
         kWholeLineTimeoutMs},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--broadcast"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.push_back(dir_.File("SET.PAR"));
        const CliResult refused = Txcli(sim_, "restore", 4, args, c.TimeoutMs);
        EXPECT_EQ(refused.Code, 1) << c.What << ": " << refused.Err;
        EXPECT_NE(refused.Err.find("broadcast refused, nothing was written: the backup is of model B, but "),
                  std::string::npos)
            << c.What << ": " << refused.Err;
        for (const std::string& said : c.Said) EXPECT_NE(refused.Err.find(said), std::string::npos) << c.What << ": " << refused.Err;
    }
    // The controllers' memories are compared only after all three refusals, so any write by any
    // case would show here.
    for (const auto& [address, memory] : before_) EXPECT_EQ(Memory(address), memory) << "address " << address;
}

TEST_F(MixedLineTest, EachWritesTheControllersOfTheBackupsModelAndPassesTheOthersOver) {
    // --each goes through the addresses in the given order and prints one line per address. Only
    // address 4, a model B, is written.
    const CliResult each = RunTxcli({"restore", "--port", sim_.DevicePath(), "--rtu", "--each", "--address", "2",
                                     "--address", "3", "--address", "4", "--address", "9", dir_.File("SET.PAR")});
    EXPECT_EQ(each.Code, 0) << each.Err;
    EXPECT_EQ(each.Out,
              "address 2: passed over, a model C (the backup is of model B)\n"
              "address 3: passed over, a model A (the backup is of model B)\n"
              "address 4: written\n"
              "address 9: passed over, no answer\n");
    // This holds only if address 4 differed from the set beforehand; otherwise the check after the
    // restore proves nothing.
    EXPECT_NE(before_[4], set_);
    EXPECT_EQ(Memory(4), set_);
    for (int address : {2, 3}) EXPECT_EQ(Memory(address), before_[address]) << "address " << address;
}

}  // namespace
}  // namespace tx
