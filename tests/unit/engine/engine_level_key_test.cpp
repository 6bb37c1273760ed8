// A level key entered in the password dialog goes out as one write; the device decides, and the monitor
// identifies the device again and shows what it now holds.
#include "engine_test_support.h"

#include "device/register_map.h"
#include "parameters/parameter_editor.h"

namespace tx::testing {
namespace {

class LevelKeyTest : public EngineTest {
protected:
    // The operator switches the level 2 key list to `index` and enters `key`.
    void EnterLevelTwoKey(ParameterEditor& editor, int index, const char* key) {
        editor.OpenKeyList();
        editor.CloseKeyList(2, index);
        ASSERT_TRUE(editor.PasswordDialogShown(LevelKeyRegister(2)));
        editor.PasswordDialogClosed(key);
    }
};

TEST_F(LevelKeyTest, AWrongKeyChangesNothingTheRightOneSwitchesTheKey) {
    Start(false, {"addr=1,model=C,keys=3,level=4,key2=ABCD"});
    ParameterEditor editor(*engine_, State(), State().RememberedKeyStates, view_);
    Connect(0, 1);
    Transact(12);
    ASSERT_EQ(Slot(0).Model, kModelC);
    ASSERT_EQ(Slot(0).KeyEnableBits, 3);
    ASSERT_TRUE(view_.Security.has_value());
    EXPECT_EQ(view_.Security->KeyStates, (std::array<int, 3>{1, 1, 0}));

    EnterLevelTwoKey(editor, 0, "abce");
    std::vector<std::string> sent = Transact(4);
    EXPECT_EQ(sent[1], "@1 w106F=43982");
    EXPECT_EQ(sent[2], "@1 id") << "the echo restarts the selected slot";
    EXPECT_EQ(sent[3], "@1 r4751x1");
    EXPECT_FALSE(State().LevelKeyWrite);
    EXPECT_EQ(Slot(0).KeyEnableBits, 3) << "a wrong key changes nothing";
    EXPECT_EQ(view_.Security->KeyStates, (std::array<int, 3>{1, 1, 0})) << "the list shows the device's state again";

    EnterLevelTwoKey(editor, 0, "ABCD");
    sent = Transact(4);
    EXPECT_EQ(sent[1], "@1 w106F=43981");
    EXPECT_EQ(sent[3], "@1 r4751x1");
    EXPECT_EQ(Slot(0).KeyEnableBits, 1);
    EXPECT_TRUE(view_.Security->ValuesShown);
    EXPECT_EQ(view_.Security->KeyStates, (std::array<int, 3>{1, 0, 0}));
}

TEST_F(LevelKeyTest, AKeyForADeviceNoLongerSelectedIsNeverSent) {
    Start(false, {"addr=1,model=C,keys=2,key2=ABCD", "addr=2,model=C,keys=2,key2=ABCD"});
    ParameterEditor editor(*engine_, State(), State().RememberedKeyStates, view_);
    Connect(0, 1);
    Connect(1, 2);
    Transact(20);
    editor.OpenKeyList();
    editor.CloseKeyList(2, 0);
    ASSERT_TRUE(editor.PasswordDialogShown(LevelKeyRegister(2)));
    engine_->SelectSlot(1);
    editor.PasswordDialogClosed("ABCD");
    for (const std::string& request : Transact(30)) EXPECT_EQ(request.find("w106F"), std::string::npos) << request;
    EXPECT_EQ(Slot(1).KeyEnableBits, 2);
    EXPECT_FALSE(State().LevelKeyWrite);

    // Queued already when the selection moves: dropped with the other pending writes, and the new
    // device's security display is not held for it.
    EnterLevelTwoKey(editor, 0, "ABCD");
    ASSERT_TRUE(engine_->WriteWaiting(RequestOwner::LevelKey));
    engine_->SelectSlot(0);
    EXPECT_FALSE(State().LevelKeyWrite);
    for (const std::string& request : Transact(30)) EXPECT_EQ(request.find("w106F"), std::string::npos) << request;
    EXPECT_EQ(Slot(0).KeyEnableBits, 2);
}

}  // namespace
}  // namespace tx::testing
