/*
 * Tests how the publisher builds and checks topic names and client ids: the default prefix from
 * host and port, prefix validation, the per-address topics of a Topics object, reading an address
 * back out of a set topic, and default client ids.
 */
#include "publish/topics.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

TEST(TopicsTest, DefaultPrefixNamesHostAndPortWithoutWildcards) {
    struct Case {
        const char* Host;
        const char* Port;
        const char* Prefix;
    };
    // Only the last path part of a device port is kept, and a tcp URL's host and port are joined
    // by an underscore. The wildcards + and # become underscores, a trailing slash is ignored, and
    // an empty host or port becomes a single underscore.
    for (const Case& c : {Case{"cab1", "/dev/ttyUSB0", "tx/cab1/ttyUSB0"},
                          Case{"cab1", "tcp://10.0.0.5:4001", "tx/cab1/10.0.0.5_4001"},
                          Case{"a+b#c", "/dev/serial/by-id/usb-x/", "tx/a_b_c/usb-x"}, Case{"", "", "tx/_/_"}}) {
        EXPECT_EQ(DefaultPrefix(c.Host, c.Port), c.Prefix) << c.Port;
    }
}

TEST(TopicsTest, PrefixWithWildcardsOrOuterSlashesIsRefused) {
    EXPECT_TRUE(ValidPrefix("plant/hall2/line1"));
    for (const char* bad : {"", "/x", "x/", "a/+/b", "a/#"}) EXPECT_FALSE(ValidPrefix(bad)) << bad;
}

TEST(TopicsTest, OnlyTheSetTopicOfAnAddressUnderThePrefixIsTaken) {
    const Topics topics("p/q");
    EXPECT_EQ(topics.State(3), "p/q/3/state");
    EXPECT_EQ(topics.Online(3), "p/q/3/online");
    EXPECT_EQ(topics.BusOnline(), "p/q/online");
    EXPECT_EQ(topics.SvResult(3), "p/q/3/sv/result");
    // Addresses 1 to 247 are accepted. Address 0, 248, a leading zero, an extra level, another
    // prefix, a missing address and a non-numeric address all give no address.
    EXPECT_EQ(topics.SvSetAddress(topics.SvSet(247)), 247);
    EXPECT_EQ(topics.SvSetAddress("p/q/1/sv/set"), 1);
    for (const char* other : {"p/q/0/sv/set", "p/q/248/sv/set", "p/q/01/sv/set", "p/q/1/sv/result", "p/q/1/x/sv/set",
                              "p/qq/1/sv/set", "p/1/sv/set", "p/q//sv/set", "p/q/sv/set", "p/q/1a/sv/set"}) {
        EXPECT_FALSE(topics.SvSetAddress(other)) << other;
    }
}

TEST(TopicsTest, DefaultClientIdsDifferPerBusAndPrefixAndStayValid) {
    const std::string id = DefaultClientId("cab 1", "/dev/ttyUSB0", "plant/hall2/line1");
    // A space in the host becomes an underscore while the port and prefix are kept whole, so two
    // buses or two prefixes on one host get different ids.
    EXPECT_EQ(id, "txcli-publish:cab_1:/dev/ttyUSB0:plant/hall2/line1");
    EXPECT_TRUE(ValidClientId(id));
    EXPECT_NE(DefaultClientId("cab1", "/dev/ttyUSB0", "p"), DefaultClientId("cab1", "/dev/ttyUSB1", "p"));
    EXPECT_NE(DefaultClientId("cab1", "/dev/ttyUSB0", "p"), DefaultClientId("cab1", "/dev/ttyUSB0", "q"));
    // An empty id, a space, a control character and an id of 129 bytes are each refused.
    for (const std::string& bad : {std::string(), std::string("a b"), std::string(129, 'x'), std::string("a\nb")}) {
        EXPECT_FALSE(ValidClientId(bad)) << bad;
    }
}

}  // namespace
}  // namespace tx::publish
