// The level check of a model C device acts only on a level the operator chose, and once: a change of the
// device's own state (its front panel, another master on the line) is shown, never undone. A watching
// engine (txcli monitor, publish) writes nothing that no operator or broker asked for.
#include "engine_test_support.h"

#include <optional>

namespace tx::testing {
namespace {

// The keys of the simulated model C: level 1 (Unlock All), 2 (Read All, SV,AT), 3 (PV,SV).
constexpr int kKey1 = 0x1111;
constexpr int kKey2 = 0x2222;
constexpr int kAllLock = 1;
constexpr int kUnlockAll = 8;
constexpr int kReadAll = 4;

struct OtherWrite {
    int Register = 0;
    int Value = 0;
};

struct LevelCheckCase {
    const char* Name;
    int StartLevel;                // the device's level bits when the monitor starts
    std::optional<int> Choice;     // the SLevel item the operator clicks, if any
    std::optional<OtherWrite> Other;  // what another master writes to the device meanwhile
    int EndLevel;                  // the device's level bits after a few passes
    const char* Write;             // the one write the monitor sends, or "" for none
    int KeyDialog;                 // the key register the password dialog asks for, or 0 for none
};

class LevelCheckTable : public EngineTest, public ::testing::WithParamInterface<LevelCheckCase> {
protected:
    int DeviceLevel() { return bus_->Peek(0, 0x4751).value_or(0) >> 3; }
};

TEST_P(LevelCheckTable, WritesOnlyForALevelTheOperatorChose) {
    const LevelCheckCase& c = GetParam();
    Start(false, {"addr=1,model=C,keys=7,level=" + std::to_string(c.StartLevel)});
    Connect(0, 1);
    for (int i = 0; i < 40 && State().SecurityShownSlot != 0; ++i) Transact(1);
    ASSERT_EQ(State().SecurityShownSlot, 0) << "the device's level is shown";
    // Between two security reads: the next one sees what the operator and the other master did.
    for (int i = 0; i < 40 && !(Waiting() && LastSent().rfind("@1 r4700", 0) == 0); ++i) Transact(1);
    ASSERT_EQ(LastSent().rfind("@1 r4700", 0), 0u) << LastSent();

    if (c.Choice) engine_->ChooseSecurityLevel(*c.Choice);
    if (c.Other) {
        const Bytes frame = Frame(false, 1, kFunctionWrite, c.Other->Register, c.Other->Value);
        bus_->Feed(frame.data(), static_cast<int>(frame.size()), 9600);
    }
    const std::vector<std::string> sent = Transact(60);  // a few passes

    std::vector<std::string> writes;
    for (const std::string& request : sent) {
        if (request.rfind("@1 w", 0) == 0) writes.push_back(request.substr(0, request.find('=')));
    }
    if (*c.Write == '\0') {
        EXPECT_TRUE(writes.empty()) << writes.front();
    } else {
        EXPECT_EQ(writes, std::vector<std::string>{c.Write});
    }
    EXPECT_EQ(view_.Count("ShowPasswordDialog"), c.KeyDialog != 0 ? 1 : 0);
    if (c.KeyDialog != 0) {
        EXPECT_EQ(view_.Count("ShowPasswordDialog(" + std::to_string(c.KeyDialog)), 1);
    }
    EXPECT_EQ(DeviceLevel(), c.EndLevel);
    EXPECT_EQ(State().SecurityLevelShown, c.EndLevel == kAllLock ? 3 : c.EndLevel == kReadAll ? 1 : 0)
        << "the panel shows the device's level";
}

INSTANTIATE_TEST_SUITE_P(
    ChoiceTimesChange, LevelCheckTable,
    ::testing::Values(
        LevelCheckCase{"NoChoiceNoChange", kAllLock, std::nullopt, std::nullopt, kAllLock, "", 0},
        LevelCheckCase{"NoChoiceUnlockedByAnother", kAllLock, std::nullopt, OtherWrite{0x106B, kKey1}, kUnlockAll,
                       "", 0},
        LevelCheckCase{"NoChoiceLockedByAnother", kUnlockAll, std::nullopt, OtherWrite{0x106B, 0}, kAllLock, "", 0},
        LevelCheckCase{"ChoiceAsDeviceNoChange", kAllLock, 3, std::nullopt, kAllLock, "", 0},
        LevelCheckCase{"ChoiceAsDeviceUnlockedByAnother", kAllLock, 3, OtherWrite{0x106B, kKey1}, kUnlockAll, "", 0},
        LevelCheckCase{"OtherChoiceNoChange", kUnlockAll, 3, std::nullopt, kAllLock, "@1 w106B", 0},
        LevelCheckCase{"OtherChoiceNeedsAKey", kAllLock, 0, std::nullopt, kAllLock, "", 0x106B},
        LevelCheckCase{"OtherChoiceDeviceMovedElsewhere", kUnlockAll, 3, OtherWrite{0x106C, kKey2}, kAllLock,
                       "@1 w106B", 0},
        LevelCheckCase{"OtherChoiceReachedByAnother", kUnlockAll, 3, OtherWrite{0x106B, 0}, kAllLock, "", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

class WatchingEngine : public EngineTest {};

TEST_F(WatchingEngine, SendsNoWriteWhateverTheDeviceDoesOrTheCheckWants) {
    Start(false, {"addr=1,model=C,keys=7,level=1"});
    engine_->WatchOnly({});
    Connect(0, 1);
    std::vector<std::string> sent = Transact(30);
    ASSERT_EQ(Slot(0).SecurityLevelBits, kAllLock) << "restricted: only PV, SV, lamps and security are read";
    engine_->ChooseSecurityLevel(3);  // as a window would; the level check then wants the lock
    const Bytes unlock = Frame(false, 1, kFunctionWrite, 0x106B, kKey1);
    bus_->Feed(unlock.data(), static_cast<int>(unlock.size()), 9600);
    const std::vector<std::string> more = Transact(60);
    sent.insert(sent.end(), more.begin(), more.end());

    EXPECT_FALSE(QueueWrite(0x4701, 100, false, RequestOwner::LevelCheck));
    EXPECT_FALSE(QueueWrite(0x4701, 100, true, RequestOwner::Command));
    EXPECT_FALSE(StartTransfer(TransferKind::Upload));
    engine_->SetServiceMode(true);
    EXPECT_FALSE(State().ServiceMode) << "its parameter reads would begin with an unlock write";
    const std::vector<std::string> last = Transact(20);
    sent.insert(sent.end(), last.begin(), last.end());

    for (const std::string& request : sent) EXPECT_EQ(request.find(" w"), std::string::npos) << request;
    EXPECT_EQ(bus_->Peek(0, 0x4751).value_or(0) >> 3, kUnlockAll) << "the device stays as the other master left it";
}

TEST_F(WatchingEngine, WritesForTheOwnersItWasGiven) {
    Start(false, {"addr=1,model=B"});
    engine_->WatchOnly({RequestOwner::Panel});
    Connect(0, 1);
    Transact(8);
    EXPECT_FALSE(QueueWrite(0x4701, 300, false, RequestOwner::Command));
    ASSERT_TRUE(QueueWrite(0x4701, 300));
    const std::vector<std::string> sent = Transact(4);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "@1 w4701=300"), sent.end());
}

}  // namespace
}  // namespace tx::testing
