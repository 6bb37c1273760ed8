#include "publish/retained_flags.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

std::string SendNext(RetainedFlags& flags, int mid) {
    const OutgoingMessage* next = flags.NextPending();
    if (next == nullptr) return "none";
    const std::string said = next->Topic + "=" + next->Payload;
    flags.Sent(mid);
    return said;
}

TEST(RetainedFlagsTest, OnlyTheLatestOfATopicGoesAndItIsSentAgainAfterALoss) {
    RetainedFlags flags;
    flags.Put({"a/online", "true", false});
    flags.Put({"b/online", "true", false});
    flags.Put({"a/online", "false", false});  // replaces the first, and goes after b
    EXPECT_EQ(flags.Unacknowledged(), 2u);
    EXPECT_TRUE(flags.NextPending()->Retain);
    EXPECT_EQ(SendNext(flags, 1), "b/online=true");
    EXPECT_EQ(SendNext(flags, 2), "a/online=false");
    EXPECT_EQ(SendNext(flags, 3), "none");
    EXPECT_TRUE(flags.Acknowledged(1));
    EXPECT_FALSE(flags.Acknowledged(7));
    EXPECT_EQ(flags.Unacknowledged(), 1u);

    flags.ConnectionLost();
    EXPECT_EQ(SendNext(flags, 4), "a/online=false");
    EXPECT_EQ(SendNext(flags, 5), "none");
    // A newer flag while the older is in flight: the older's acknowledgement no longer counts.
    flags.Put({"a/online", "true", false});
    EXPECT_FALSE(flags.Acknowledged(4));
    EXPECT_EQ(SendNext(flags, 6), "a/online=true");
    EXPECT_TRUE(flags.Acknowledged(6));
    EXPECT_EQ(flags.Unacknowledged(), 0u);
}

}  // namespace
}  // namespace tx::publish
