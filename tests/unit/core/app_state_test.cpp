/*
 * A new AppState has the port free and the default unlock code.
 */
#include <gtest/gtest.h>

#include "core/app_state.h"

TEST(AppState, StartsWithTheLineFree) {
    tx::AppState state;
    EXPECT_EQ(state.PortOwner, tx::kPortFree);
    EXPECT_EQ(state.Config.UnlockCode, tx::kDefaultUnlockCode);
}
