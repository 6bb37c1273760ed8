// The adapter unplugged while a request is outstanding: every slot goes off, the port is closed, the
// operator is told once, and connecting again works.
#include <algorithm>

#include "core/message_texts.h"
#include "engine_test_support.h"

namespace tx::testing {
namespace {

class EngineUnplug : public EngineTest {};

TEST_F(EngineUnplug, EverySlotGoesOffThePortClosesAndConnectingAgainPolls) {
    Start(false, {"addr=1,model=B", "addr=2,model=C"});
    Connect(0, 1);
    Connect(1, 2);
    Transact(6);
    ASSERT_TRUE(Waiting());
    const std::size_t sent = port_.SentBlocks().size();
    port_.Unplug("Lost the serial port /dev/ttyUSB0: No such device");
    ASSERT_TRUE(FireTimeout());

    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    EXPECT_FALSE(Slot(0).Connected);
    EXPECT_FALSE(Slot(1).Connected);
    EXPECT_EQ(State().ConnectedCount, 0);
    EXPECT_EQ(view_.PortError, std::string("Lost the serial port /dev/ttyUSB0: No such device") + msg::kPortLostAdvice);
    // Nothing looks live, and what needs the line is off.
    EXPECT_EQ(view_.Count("ClearFrontPanel"), 1);
    EXPECT_FALSE(view_.MenuEnabled[MonitorMenu::Parameters]);
    EXPECT_FALSE(view_.MenuEnabled[MonitorMenu::File]);
    EXPECT_FALSE(State().ParameterPanelShown);
    EXPECT_EQ(std::count_if(view_.Calls.begin(), view_.Calls.end(),
                            [](const std::string& call) { return call.rfind("ShowPortError(", 0) == 0; }),
              1);
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(port_.Step());  // nothing armed, nothing sent: no polling of a port that is gone
    EXPECT_EQ(port_.SentBlocks().size(), sent);

    Connect(0, 1);
    EXPECT_TRUE(engine_->PortOpen());
    EXPECT_EQ(port_.OpenCount(), 2);
    Transact(2);
    ASSERT_FALSE(outcomes_.empty());
    EXPECT_TRUE(outcomes_.back().Good);
}

}  // namespace
}  // namespace tx::testing
