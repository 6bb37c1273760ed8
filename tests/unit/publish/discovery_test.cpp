#include "publish/discovery.h"

#include <gtest/gtest.h>

namespace tx::publish {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DiscoveryTest, ASensorForPvAndANumberForSvOnlyWhereWritesAreAllowed) {
    const Topics topics("plant/hall 2/line1");
    ControllerState s;
    s.Address = 3;
    s.Model = 'B';
    s.Unit = "C";
    s.Decimals = 1;
    const std::vector<OutgoingMessage> both = DiscoveryMessages("homeassistant", topics, s, true);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].Topic, "homeassistant/sensor/plant_hall_2_line1/3_pv/config");
    EXPECT_EQ(both[1].Topic, "homeassistant/number/plant_hall_2_line1/3_sv/config");
    for (const OutgoingMessage& m : both) EXPECT_TRUE(m.Retain);
    const std::string& sensor = both[0].Payload;
    for (const char* part : {"\"unique_id\":\"plant_hall_2_line1_3_pv\"", "\"state_topic\":\"plant/hall 2/line1/3/state\"",
                             "\"value_template\":\"{{ value_json.pv }}\"", "\"unit_of_measurement\":\"\\u00b0C\"",
                             "\"device_class\":\"temperature\"", "\"availability_mode\":\"all\"",
                             "{\"topic\":\"plant/hall 2/line1/online\"}", "{\"topic\":\"plant/hall 2/line1/3/online\",",
                             "\"suggested_display_precision\":1", "\"model\":\"model B\""}) {
        EXPECT_TRUE(Has(sensor, part)) << part << " in " << sensor;
    }
    EXPECT_FALSE(Has(sensor, "command_topic"));
    const std::string& number = both[1].Payload;
    for (const char* part : {"\"command_topic\":\"plant/hall 2/line1/3/sv/set\"", "\"value_template\":\"{{ value_json.sv }}\"",
                             "\"min\":-199.9,\"max\":999.9,\"step\":0.1,\"mode\":\"box\""}) {
        EXPECT_TRUE(Has(number, part)) << part << " in " << number;
    }

    s.Unit = "EU";
    s.Decimals = 0;
    const std::vector<OutgoingMessage> readOnly = DiscoveryMessages("ha", topics, s, false);
    ASSERT_EQ(readOnly.size(), 1u);
    EXPECT_FALSE(Has(readOnly[0].Payload, "unit_of_measurement"));
    EXPECT_FALSE(Has(readOnly[0].Payload, "device_class"));
    s.Decimals = 2;
    EXPECT_TRUE(Has(DiscoveryMessages("ha", topics, s, true)[1].Payload, "\"min\":-19.99,\"max\":99.99,\"step\":0.01,"));
}

}  // namespace
}  // namespace tx::publish
