// Calibration values of every model: read at any time, written only right after the unlock, put back by
// the restore-default command, and the offsets among them cleared by the clear-adjustment command.
#include "sim_test_support.h"

namespace tx::sim::testing {
namespace {

struct CalibrationCase {
    const char* Spec;
    int Address;
    int UnlockRegister;
    int Offset;   // an offset the clear-adjustment command clears
    int Gain;     // a gain it keeps
    int Restore;  // command registers
    int Clear;
};

class Calibration : public BusTest, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(Calibration, IsWrittenAfterTheUnlockAndObeysTheCommands) {
    const CalibrationCase& c = GetParam();
    Make({c.Spec});
    const int a = c.Address;
    EXPECT_EQ(ExceptionOf(Write(c.Gain, 7, a)), 4) << "not without the unlock";
    ASSERT_TRUE(Unlock(a, c.UnlockRegister));
    ASSERT_TRUE(IsEcho(Write(c.Gain, 7, a), c.Gain, 7));
    ASSERT_TRUE(Unlock(a, c.UnlockRegister));
    ASSERT_TRUE(IsEcho(Write(c.Offset, 0xFFF1, a), c.Offset, 0xFFF1));
    EXPECT_EQ(ReadWord(c.Gain, a), 7);
    EXPECT_EQ(ReadWord(c.Offset, a), 0xFFF1);

    ASSERT_TRUE(Unlock(a, c.UnlockRegister));
    ASSERT_TRUE(IsEcho(Write(c.Clear, kDefaultUnlockCode, a), c.Clear, kDefaultUnlockCode));
    EXPECT_EQ(ReadWord(c.Offset, a), 0);
    EXPECT_EQ(ReadWord(c.Gain, a), 7) << "gains are no adjustment";

    ASSERT_TRUE(Unlock(a, c.UnlockRegister));
    ASSERT_TRUE(IsEcho(Write(c.Restore, kDefaultUnlockCode, a), c.Restore, kDefaultUnlockCode));
    EXPECT_EQ(ReadWord(c.Gain, a), 0) << "back to the factory value";
}

INSTANTIATE_TEST_SUITE_P(Models, Calibration,
                         ::testing::Values(CalibrationCase{"addr=1,model=A", 1, 0x471B, 0x4721, 0x4722, 0x4724, 0x4725},
                                           CalibrationCase{"addr=2,model=B", 2, 0x472A, 0x4732, 0x4733, 0x474E, 0x474F},
                                           CalibrationCase{"addr=3,model=C", 3, 0x472A, 0x4736, 0x4738, 0x474E,
                                                           0x474F}));

}  // namespace
}  // namespace tx::sim::testing
