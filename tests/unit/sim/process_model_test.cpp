#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/process_model.h"

namespace tx::sim {
namespace {

ProcessInputs HeatTo(int setValue) {
    ProcessInputs in;
    in.Controlling = true;
    in.SetValue = setValue;
    return in;
}

// The lag sets how fast the temperature follows: after one lag it has covered about 63 % of the way.
TEST(ProcessModel, ShorterLagHeatsFaster) {
    ProcessModel quick(1, ProcessTraits{10, 0});
    ProcessModel slow(1, ProcessTraits{100, 0});
    quick.Advance(10000, HeatTo(1250));
    slow.Advance(10000, HeatTo(1250));
    EXPECT_NEAR(quick.Pv(), 250 + 632, 2);
    EXPECT_NEAR(slow.Pv(), 250 + 95, 2);
}

TEST(ProcessModel, CoolingOutputDrivesBelowAmbient) {
    ProcessModel process(1, ProcessTraits{20, 0});
    ProcessInputs in = HeatTo(50);
    in.Out1 = OutputUse::Cool;
    process.Advance(300000, in);
    EXPECT_NEAR(process.Pv(), 50, 1);
    EXPECT_GT(process.Out1(), 0) << "the cooling output works to hold it there";
}

// The reading wanders by up to the noise either way, and reaches both ends.
TEST(ProcessModel, NoiseStaysWithinItsAmplitude) {
    for (int noise : {0, 1, 4}) {
        ProcessModel process(7, ProcessTraits{30, noise});
        int lowest = 1000, highest = -1000;
        for (int i = 0; i < 500; ++i) {
            process.Advance(100, ProcessInputs{});  // stopped at ambient
            lowest = std::min(lowest, process.Pv() - kAmbientTenths);
            highest = std::max(highest, process.Pv() - kAmbientTenths);
        }
        EXPECT_EQ(lowest, -noise) << "noise " << noise;
        EXPECT_EQ(highest, noise) << "noise " << noise;
    }
}

}  // namespace
}  // namespace tx::sim
