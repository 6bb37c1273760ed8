// The tools through an adapter that echoes every request (txsim --echo), and through a plain one, in each
// echo mode: the monitor (txcli monitor), txcli read/write/identify, the recorder (txcli record) and the
// search (txcli scan).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/message_texts.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

const std::vector<std::string> kDevices = {"addr=1,model=C", "addr=2,model=C,framing=rtu,data=8,parity=none"};

class EchoAdapterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        echoing_ = std::make_unique<testing::TxsimProcess>(kDevices, QStringList{"--echo"});
        plain_ = std::make_unique<testing::TxsimProcess>(kDevices);
    }
    static void TearDownTestSuite() {
        echoing_.reset();
        plain_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(echoing_->Ok()) << echoing_->Errors();
        ASSERT_TRUE(plain_->Ok()) << plain_->Errors();
    }

    // txcli VERB --port PATH --echo MODE [--address (1 ASCII | 2 RTU)] ARGS... (scan: its own range)
    static CliResult Run(const testing::TxsimProcess& sim, const std::string& verb, const std::string& echo, bool rtu,
                         const std::vector<std::string>& args) {
        std::vector<std::string> all = {verb, "--port", sim.DevicePath(), "--echo", echo};
        if (verb != "scan") all.insert(all.end(), {"--address", rtu ? "2" : "1"});
        if (rtu) all.insert(all.end(), {"--rtu", "--data", "8", "--parity", "none"});
        all.insert(all.end(), args.begin(), args.end());
        return RunTxcli(all);
    }

    static std::unique_ptr<testing::TxsimProcess> echoing_;
    static std::unique_ptr<testing::TxsimProcess> plain_;
};

std::unique_ptr<testing::TxsimProcess> EchoAdapterTest::echoing_;
std::unique_ptr<testing::TxsimProcess> EchoAdapterTest::plain_;

struct VerbCase {
    const char* Verb;
    std::vector<std::string> Args;
    const char* Expected;  // in the output
};

TEST_F(EchoAdapterTest, EveryToolWorksThroughAnEchoingAdapterWithEchoAutoOrOn) {
    const std::vector<VerbCase> verbs = {
        {"identify", {}, "model C\nF/W Version"},
        {"read", {"0x4701"}, "0x4701 = "},
        {"write", {"0x4701", "250"}, "0x4701 = 250 (0x00FA)\n"},
        {"monitor", {"--passes", "2"}, "pass 2  @2 C PV"},
        {"record", {"--interval", "0", "--samples", "2"}, ":"},
        {"scan", {"--address-range", "2-2", "--baud", "9600", "--stop", "1", "--first"}, "found 2:"},
    };
    for (const char* echo : {"auto", "on"}) {
        for (const VerbCase& v : verbs) {
            SCOPED_TRACE(std::string(echo) + " " + v.Verb);
            const CliResult result = Run(*echoing_, v.Verb, echo, true, v.Args);
            EXPECT_EQ(result.Code, 0) << result.Err;
            EXPECT_NE(result.Out.find(v.Expected), std::string::npos) << result.Out;
        }
    }
}

// Both framings, both adapters: where the echo setting fits the adapter the answer is right; where it does
// not, the failure names the echo and no value is printed.
TEST_F(EchoAdapterTest, ReadAndWriteInEachModeAndFraming) {
    struct Case {
        bool Echoing;
        const char* Echo;
        const char* Failure;  // nullptr: works
    };
    const std::vector<Case> cases = {
        {true, "auto", nullptr},
        {true, "on", nullptr},
        {true, "off", msg::kEchoUnexpected},
        {false, "auto", nullptr},
        {false, "off", nullptr},
        {false, "on", msg::kEchoDifferent},
    };
    for (const bool rtu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Echoing ? "echoing " : "plain ") + c.Echo + (rtu ? " rtu" : " ascii"));
            const testing::TxsimProcess& sim = c.Echoing ? *echoing_ : *plain_;
            const CliResult write = Run(sim, "write", c.Echo, rtu, {"0x4701", "260"});
            const CliResult read = Run(sim, "read", c.Echo, rtu, {"0x4701"});
            if (c.Failure == nullptr) {
                EXPECT_EQ(write.Code, 0) << write.Err;
                EXPECT_EQ(write.Out, "0x4701 = 260 (0x0104)\n");
                EXPECT_EQ(read.Code, 0) << read.Err;
                EXPECT_EQ(read.Out, "0x4701 = 260 (0x0104)\n");
            } else {
                EXPECT_EQ(read.Code, 1);
                EXPECT_EQ(read.Out, "");
                EXPECT_EQ(read.Err, std::string("txcli read: ") + c.Failure + "\n");
            }
        }
    }
}

}  // namespace
}  // namespace tx
