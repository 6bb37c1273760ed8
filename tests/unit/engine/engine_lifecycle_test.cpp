// Switching slots on and off, selection, the port and its owner, closing the window, and the RTU gap.
#include "core/message_texts.h"
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

// Adds nothing to EngineTest: each case below builds its slots with Start and drives the engine
// through Connect, Transact and the port and clock fakes.
class EngineLifecycle : public EngineTest {};

TEST_F(EngineLifecycle, FirstSlotOpensThePortWithTheSettingsAndTakesTheLine) {
    Start(false, {"addr=7,model=B"});
    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_TRUE(port_.SentBlocks().empty());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    // Before this Connect the port is closed, nothing has been sent and the line is free;
    // connecting the first slot is what opens it and hands it to the monitor.
    Connect(0, 7);
    EXPECT_TRUE(engine_->PortOpen());
    EXPECT_EQ(app_.PortOwner, kPortMonitor);
    // The port number, data bits and parity code checked here are the ones the fixture's settings
    // give, so a change there must be matched in these expectations.
    EXPECT_EQ(port_.PortNumber(), 3);
    EXPECT_EQ(port_.Settings().DataBits, 7);
    EXPECT_EQ(port_.Settings().ParityCode, 1);
    // The first request to a new slot is an identification at its own address, and it counts as
    // the slot's first execution.
    EXPECT_EQ(LastSent(), "@7 id");
    EXPECT_TRUE(view_.SlotOn[0]);
    EXPECT_TRUE(view_.Selected[0]);
    EXPECT_TRUE(view_.TrendTimerRunning);
    EXPECT_TRUE(view_.MenuEnabled[MonitorMenu::Parameters]);
    EXPECT_TRUE(view_.MenuChecked[MonitorMenu::Setting]);
    EXPECT_EQ(Slot(0).ExecCount, 1u);
}

TEST_F(EngineLifecycle, LastSlotOffClosesThePortAfterTheOutstandingAnswer) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(2);
    // With a request still outstanding, switching the last slot off stops the trend timer and
    // disables the menus at once, but the port stays open so the answer can still be taken.
    engine_->ToggleSlot(0);
    EXPECT_TRUE(engine_->PortOpen()) << "the outstanding request is still answered";
    EXPECT_EQ(app_.PortOwner, kPortMonitor);
    EXPECT_FALSE(view_.TrendTimerRunning);
    EXPECT_FALSE(view_.MenuEnabled[MonitorMenu::Parameters]);
    const std::size_t sent = port_.SentBlocks().size();
    // Step delivers that answer; only then does the port close and the line go free, the front
    // panel is cleared once, and no new block is sent.
    ASSERT_TRUE(port_.Step());
    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    EXPECT_EQ(view_.Count("ClearFrontPanel"), 1);
    EXPECT_EQ(port_.SentBlocks().size(), sent);
}

TEST_F(EngineLifecycle, CloseWaitsForTheOutstandingTransaction) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(1);
    // With one transaction on the wire the close is only recorded in CloseRequested; the window
    // closes when the answer arrives, not before.
    engine_->RequestClose();
    EXPECT_FALSE(view_.Closed);
    EXPECT_TRUE(State().CloseRequested);
    const std::size_t sent = port_.SentBlocks().size();
    ASSERT_TRUE(port_.Step());  // the answer arrives
    EXPECT_TRUE(view_.Closed);
    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    EXPECT_EQ(port_.SentBlocks().size(), sent);
    EXPECT_FALSE(view_.TrendTimerRunning);
}

TEST_F(EngineLifecycle, CloseWithNothingOutstandingIsImmediate) {
    // No slot specs and nothing connected, so there is no transaction to wait for.
    Start(false);
    engine_->RequestClose();
    EXPECT_TRUE(view_.Closed);
}

TEST_F(EngineLifecycle, PortThatCannotBeOpenedPutsTheSlotBackOff) {
    Start(false);
    // A failed open reports its text unchanged, puts the slot back off and leaves the connected
    // count at zero, so nothing is ever sent.
    port_.SetOpenFailure("COM3: device busy");
    Connect(0, 1);
    EXPECT_EQ(view_.PortError, "COM3: device busy");
    EXPECT_FALSE(Slot(0).Connected);
    EXPECT_EQ(State().ConnectedCount, 0);
    EXPECT_FALSE(view_.SlotOn[0]);
    EXPECT_EQ(app_.PortOwner, kPortFree);
    EXPECT_TRUE(port_.SentBlocks().empty());
    // An empty failure text lets the next open succeed, and the slot then identifies at address 1
    // as usual.
    port_.SetOpenFailure("");
    Connect(0, 1);
    EXPECT_EQ(LastSent(), "@1 id");
}

TEST_F(EngineLifecycle, SelectionMovesOnWhenTheSelectedSlotGoesOff) {
    Start(false, {"addr=1,model=B", "addr=2,model=B", "addr=4,model=B"});
    Connect(0, 1);
    Connect(1, 2);
    Connect(3, 4);
    EXPECT_EQ(State().SelectedSlot, 0);
    Transact(3);
    // A write queued for the selected slot 0 makes switching it off cancel something, so the
    // owner's notice can be checked.
    ASSERT_TRUE(QueueWrite(0x4701, 1));
    engine_->ToggleSlot(0);
    EXPECT_EQ(State().SelectedSlot, 1);
    EXPECT_TRUE(view_.Selected[1]);
    // The newly selected slot shows an unknown LED status until it is polled.
    EXPECT_EQ(Slot(1).LedStatus, kUnknownCode);
    EXPECT_FALSE(State().WritePending);
    ASSERT_EQ(hooks_.Ends.size(), 1u) << "the write's owner is told, once";
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Cancelled);
    EXPECT_EQ(hooks_.Ends[0].second.Reason, msg::kEndSwitchedOff);
    engine_->ToggleSlot(1);
    // Slots 0, 1 and 3 are on and slot 2 is off; switching 1 off moves the selection on to 3, and
    // switching 3 off leaves no slot to select.
    EXPECT_EQ(State().SelectedSlot, 3) << "the next on after slot 1, wrapping past slot 2, which is off";
    engine_->ToggleSlot(3);
    EXPECT_EQ(State().SelectedSlot, kNoSlot);
}

TEST_F(EngineLifecycle, SelectingAnotherSlotIdentifiesItThenReadsItsParameters) {
    Start(false, {"addr=1,model=B", "addr=2,model=C"});
    Connect(0, 1);
    Connect(1, 2);
    Transact(24);
    engine_->SelectSlot(1);
    EXPECT_TRUE(view_.Selected[1]);
    EXPECT_FALSE(view_.Selected[0]);
    // The first entry is the request still outstanding from before the switch; after it come slot
    // 1's identification and security read, and then polling goes on with slot 0.
    const Strings order = Transact(4);
    EXPECT_EQ(Strings(order.begin() + 1, order.end()), (Strings{"@2 id", "@2 r4751x1", "@1 r4717x4"}));
    const Strings pass = Transact(14);
    // Slot 1's parameter block comes straight after its security read; slot 0's block is no longer
    // read now that it is not selected.
    const auto block = std::find(pass.begin(), pass.end(), "@2 r4720x8");
    ASSERT_NE(block, pass.end()) << "then its parameter block at the end of the pass";
    EXPECT_EQ(*(block - 1), "@2 r4751x1");
    EXPECT_EQ(std::count(pass.begin(), pass.end(), "@1 r4720x8"), 0);
    engine_->SelectSlot(3);  // a slot that is off: nothing happens
    EXPECT_EQ(State().SelectedSlot, 1);
}

TEST_F(EngineLifecycle, AddressChangeIdentifiesTheSlotAgainAtItsNewAddress) {
    Start(false, {"addr=1,model=B", "addr=5,model=C"});
    Connect(0, 1);
    Transact(4);
    // The engine takes the new address from the view, so the field is changed before the notice.
    view_.Addresses[0] = 5;
    engine_->AddressChanged(0);
    const Strings order = Transact(3);
    // The first request is the one still outstanding at the old address 1; the slot then
    // identifies at 5, where the bus holds a model C.
    EXPECT_EQ(order[0].rfind("@1 ", 0), 0u);
    EXPECT_EQ(order[1], "@5 id");
    EXPECT_EQ(order[2], "@5 r4751x1");
    EXPECT_EQ(Slot(0).Model, kModelC);
}

TEST_F(EngineLifecycle, RtuGapIsWaitedOnlyWithTwoOrMoreSlots) {
    // Start's first argument is true here and false in the ASCII case below; with one slot no gap
    // is waited.
    Start(true, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Transact(5);
    EXPECT_TRUE(clock_.Waits().empty());
    Connect(1, 2);
    const std::size_t sent = port_.SentBlocks().size();
    Transact(5);
    const std::size_t requests = port_.SentBlocks().size() - sent;
    // Once two slots are on, one wait is taken per request sent, each longer than 20 ms.
    ASSERT_EQ(clock_.Waits().size(), requests);
    for (int ms : clock_.Waits()) EXPECT_GT(ms, 20);
}

TEST_F(EngineLifecycle, NoRtuGapInAscii) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Connect(1, 2);
    Transact(5);
    EXPECT_TRUE(clock_.Waits().empty());
}

TEST_F(EngineLifecycle, ResetMonitorClearsCountersAndSlots) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(3);
    // StopMonitor closes the port and frees the line; ResetMonitor then zeroes the counters,
    // switches the slot off and disables the Write All menu.
    engine_->StopMonitor();
    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_EQ(app_.PortOwner, kPortFree);
    engine_->ResetMonitor();
    EXPECT_EQ(Slot(0).ExecCount, 0u);
    EXPECT_FALSE(Slot(0).Connected);
    EXPECT_EQ(State().ConnectedCount, 0);
    EXPECT_EQ(State().TimeoutTicks, 18);
    EXPECT_FALSE(view_.SlotOn[0]);
    EXPECT_EQ(view_.ExecCounts[0], 0u);
    EXPECT_FALSE(view_.MenuEnabled[MonitorMenu::WriteAll]);
}

}  // namespace
}  // namespace tx::testing
