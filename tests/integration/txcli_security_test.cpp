// txcli key and txcli calibration against the simulated bus: a controller judges the level key it is sent,
// and the calibration block is read after the unlock write. The key is printed nowhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// Address 1 is a model C with level keys. Address 2 is a model A and address 3 a model B. These
// two check the refusal that depends on the model and the shorter calibration layout.
class TxcliSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new simulator for each test. The key test switches keys off, and later tests expect
        // the first state again.
        sim_ = std::make_unique<testing::TxsimProcess>(std::vector<std::string>{
            "addr=1,model=C,keys=3,level=4,key1=1234,key2=ABCD", "addr=2,model=A", "addr=3,model=B"});
        ASSERT_TRUE(sim_->Ok()) << sim_->Errors();
    }

    // Builds verb, port and address before the rest. For example, Args("key", 1, {"--level", "2"})
    // gives {"key", "--port", <device>, "--address", "1", "--level", "2"}.
    std::vector<std::string> Args(const std::string& verb, int address, std::vector<std::string> rest) const {
        std::vector<std::string> all = {verb, "--port", sim_->DevicePath(), "--address", std::to_string(address)};
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    }

    std::unique_ptr<testing::TxsimProcess> sim_;
};

TEST_F(TxcliSecurityTest, AWrongKeyLeavesTheDeviceAsItWasTheRightOneChangesIt) {
    const CliResult wrong = RunTxcli(Args("key", 1, {"--level", "2", "--key", "ABCE"}));
    // A key the controller rejects still gives exit code 0. The controller judges the key, and the
    // result shows only in the state read back after it.
    EXPECT_EQ(wrong.Code, 0) << wrong.Err;
    EXPECT_EQ(wrong.Out,
              "security level: Read All, SV,AT\nlevel 1 key: Enable\nlevel 2 key: Enable\nlevel 3 key: Disable\n");

    // From the environment: the level 2 key is switched off.
    const CliResult right = RunTxcli(Args("key", 1, {"--level", "2"}), 15000,
                                     {{QStringLiteral("TXCLI_LEVEL_KEY"), QStringLiteral("abcd")}});
    // The key comes from TXCLI_LEVEL_KEY in lower case and is accepted against key2=ABCD, so the
    // comparison ignores the case of the hex digits.
    EXPECT_EQ(right.Code, 0) << right.Err;
    EXPECT_EQ(right.Out,
              "security level: Read All, SV,AT\nlevel 1 key: Enable\nlevel 2 key: Disable\nlevel 3 key: Disable\n");

    // From standard input: the last key goes too, and the controller is unlocked.
    const CliResult last = RunTxcli(Args("key", 1, {"--level", "1", "--key", "-"}), 15000, {}, "1234\n");
    // "--key -" takes the key from standard input. Once level 1's key is gone too, every key reads
    // Disable and the level becomes Unlock All.
    EXPECT_EQ(last.Code, 0) << last.Err;
    EXPECT_EQ(last.Out,
              "security level: Unlock All\nlevel 1 key: Disable\nlevel 2 key: Disable\nlevel 3 key: Disable\n");
    // Searches both streams of all three runs for every key text, including the stored ABCD that
    // was never typed in that form.
    for (const CliResult& run : {wrong, right, last}) {
        for (const char* key : {"ABCE", "abcd", "ABCD", "1234"}) {
            EXPECT_EQ(run.Out.find(key), std::string::npos) << key;
            EXPECT_EQ(run.Err.find(key), std::string::npos) << key;
        }
    }
}

TEST_F(TxcliSecurityTest, BadKeysAndOtherModelsAreRefusedWithoutShowingTheKey) {
    // A key with a character that is not hexadecimal is a usage error (exit code 2), and the error
    // must not repeat it.
    const CliResult bad = RunTxcli(Args("key", 1, {"--level", "1", "--key", "12G4"}));
    EXPECT_EQ(bad.Code, 2);
    EXPECT_EQ(bad.Err.find("12G4"), std::string::npos) << bad.Err;
    // A key of three characters is refused as a usage error too.
    const CliResult shortKey = RunTxcli(Args("key", 1, {"--level", "1", "--key", "123"}));
    EXPECT_EQ(shortKey.Code, 2);
    // The glued --key=VALUE form is refused, and its value must not appear in the error either.
    const CliResult glued = RunTxcli(Args("key", 1, {"--level", "1", "--key=5A5A"}));
    EXPECT_EQ(glued.Code, 2);
    EXPECT_EQ(glued.Err.find("5A5A"), std::string::npos) << glued.Err;
    // A model B gets exit code 1, not 2: the arguments are valid, and the error names model C as
    // the model the command needs.
    const CliResult modelB = RunTxcli(Args("key", 3, {"--level", "1", "--key", "1234"}));
    EXPECT_EQ(modelB.Code, 1);
    EXPECT_NE(modelB.Err.find("model C"), std::string::npos) << modelB.Err;
}

TEST_F(TxcliSecurityTest, CalibrationIsReadAfterTheUnlockWrite) {
    const CliResult c = RunTxcli(Args("calibration", 1, {}));
    EXPECT_EQ(c.Code, 0) << c.Err;
    // The full model C layout: two output types, offsets in one decimal place for RTD and cold
    // junction, and the linear rows.
    EXPECT_EQ(c.Out,
              "Output Type1   Relay\n"
              "Output Type2   Relay\n"
              "RTD Offset     0.0\n"
              "RTD Gain       0\n"
              "TC Offset      0\n"
              "TC Gain        0\n"
              "Cold-J Offset  0.0\n"
              "Linear Offset  0\n"
              "Linear Gain    0\n");

    // Model A's block has no second output type and no linear rows, but it still has the
    // cold-junction offset.
    const CliResult a = RunTxcli(Args("calibration", 2, {}));
    EXPECT_EQ(a.Code, 0) << a.Err;
    EXPECT_EQ(a.Out.find("Output Type2"), std::string::npos);
    EXPECT_EQ(a.Out.find("Linear"), std::string::npos);
    EXPECT_NE(a.Out.find("Cold-J Offset  0.0\n"), std::string::npos) << a.Out;

    // Another unlock code than the controllers know: the unlock write is refused.
    const CliResult wrongCode = RunTxcli(Args("calibration", 3, {"--unlock-code", "0x1111"}));
    // The unlock code is wrong, so the controller refuses the unlock write, and the read never
    // happens.
    EXPECT_EQ(wrongCode.Code, 1);
}

}  // namespace
}  // namespace tx
