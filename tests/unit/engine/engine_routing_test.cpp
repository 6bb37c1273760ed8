// Answers taken by the request that was sent, whatever the operator did while it was on the wire: a
// cancelled stream, a moved selection, a slot switched off, a write replaced, the level check of a model C
// device selected in mid-read.
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class EngineRouting : public EngineTest {
protected:
    // Lets transactions end until `request` is the outstanding one (at most `limit` of them).
    void RunUntilOutstanding(const std::string& request, int limit = 200) {
        for (int i = 0; i < limit && !(Waiting() && LastSent() == request); ++i) Transact(1);
        ASSERT_TRUE(Waiting() && LastSent() == request) << "never sent: " << request;
    }

    // One model B device at address 1 whose SV write of 500 is outstanding.
    void SvWriteOnTheWire() {
        Start(false, {"addr=1,model=B"});
        Connect(0, 1);
        Transact(4);
        ASSERT_TRUE(QueueWrite(0x4701, 500));
        RunUntilOutstanding("@1 w4701=500");
    }
};

TEST_F(EngineRouting, SelectingAModelCDeviceInMidSecurityReadNeverLocksItWithTheLevelShownForAnother) {
    Start(false, {"addr=1,model=C,keys=1,level=1", "addr=2,model=C,keys=1,level=8"});
    Connect(0, 1);  // selected: its All Lock is shown
    Connect(1, 2);
    for (int i = 0; i < 200 && !(Waiting() && State().PollStep == 7 && State().PolledSlot == 1); ++i) Transact(1);
    ASSERT_EQ(LastSent(), "@2 r4751x1");
    ASSERT_EQ(State().SecurityLevelShown, 3);

    engine_->SelectSlot(1);  // while its step-7 read is on the wire
    const Strings sent = Transact(40);

    for (const std::string& request : sent) EXPECT_EQ(request.rfind("@2 w", 0), std::string::npos) << request;
    EXPECT_FALSE(State().LevelKeyWrite);
    EXPECT_EQ(bus_->Peek(1, 0x4751).value_or(0) >> 3, 8) << "the device is still Unlock All";
    EXPECT_EQ(State().SecurityLevelShown, 0) << "its own level is shown";
}

TEST_F(EngineRouting, LevelCheckStillActsOnTheSelectedDevicesOwnLevel) {
    Start(false, {"addr=1,model=C,keys=1,level=8"});
    Connect(0, 1);
    Transact(10);
    ASSERT_EQ(State().SecurityLevelShown, 0);
    // The operator chooses All Lock for this device; its next security read differs, so it is locked.
    engine_->ChooseSecurityLevel(3);
    RunUntilOutstanding("@1 r4751x1");
    const Strings sent = Transact(2);
    EXPECT_EQ(sent[1].rfind("@1 w106B=", 0), 0u) << sent[1];
}

// An operator action while a read of the selected device's stream is on the wire.
struct CancelCase {
    const char* Name;
    std::function<void(MonitorEngine&)> Act;
};

class StreamCancelled : public EngineRouting, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(StreamCancelled, UploadAnswerStillOnTheWireEntersNoSlot) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Connect(1, 2);
    RunUntilOutstanding("@1 r4700x4");
    ASSERT_TRUE(StartTransfer(TransferKind::Upload));
    Transact(1);  // the PV read of slot 0 is answered; the cycle stands at the PV read of slot 1
    ASSERT_EQ(LastSent(), "@1 r474Cx1");
    const int pv0 = Slot(0).PvRaw;
    const int pv1 = Slot(1).PvRaw;
    const std::size_t shown = view_.Calls.size();

    GetParam().Act(*engine_);
    Transact(1);  // the upload answer arrives

    EXPECT_TRUE(hooks_.UploadOffsets.empty()) << "stored in no image";
    ASSERT_EQ(hooks_.Ends.size(), 1u) << "the upload's owner is told, once";
    EXPECT_EQ(hooks_.Ends[0].second.End, RequestEnd::Cancelled);
    EXPECT_EQ(Slot(0).PvRaw, pv0);
    EXPECT_EQ(Slot(1).PvRaw, pv1) << "not taken for the PV read of slot 1";
    for (std::size_t i = shown; i < view_.Calls.size(); ++i) {
        EXPECT_EQ(view_.Calls[i].rfind("ShowPvSv", 0), std::string::npos) << view_.Calls[i];
    }
    EXPECT_TRUE(outcomes_.back().Good) << "a good answer of the device it was sent to";
    EXPECT_EQ(outcomes_.back().Kind, MonitorRequest::Upload);
    EXPECT_NE(LastSent(), "@1 r474Cx1");
}

INSTANTIATE_TEST_SUITE_P(Moments, StreamCancelled,
                         ::testing::Values(CancelCase{"SelectionChange", [](MonitorEngine& e) { e.SelectSlot(1); }},
                                           CancelCase{"SwitchOff", [](MonitorEngine& e) { e.ToggleSlot(0); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

class BlockOfPreviousSelection : public EngineRouting, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(BlockOfPreviousSelection, IsNotDecodedIntoTheNewlySelectedSlot) {
    Start(false, {"addr=1,model=B", "addr=2,model=A"});
    Connect(0, 1);
    Connect(1, 2);
    RunUntilOutstanding("@1 r4710x8");  // step 11 of slot 0's parameter block
    const int blocks = hooks_.ParameterBlocks;

    GetParam().Act(*engine_);
    const Strings sent = Transact(3);

    EXPECT_EQ(hooks_.ParameterBlocks, blocks) << "decoded through the newly selected slot's model";
    EXPECT_EQ(State().SelectedSlot, 1);
    for (const std::string& request : sent) {
        EXPECT_NE(request, "@2 r4718x8") << "the rest of the block is not read from the new selection";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, BlockOfPreviousSelection,
                         ::testing::Values(CancelCase{"SelectionChange", [](MonitorEngine& e) { e.SelectSlot(1); }},
                                           CancelCase{"SwitchOff", [](MonitorEngine& e) { e.ToggleSlot(0); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineRouting, EchoOfAWriteDoesNotStandForTheUnlockQueuedMeanwhile) {
    SvWriteOnTheWire();
    // The operator enters a PV offset (a protected register) while the SV write is on the wire.
    ASSERT_TRUE(QueueWrite(0x471D, 5, true));
    const Strings sent = Transact(3);
    EXPECT_EQ(sent, (Strings{"@1 w4701=500", "@1 w472A=23205", "@1 w471D=5"}));
    EXPECT_EQ(bus_->Peek(0, 0x471D), 5);
    EXPECT_EQ(bus_->Peek(0, 0x4701), 500);
}

TEST_F(EngineRouting, ChangeQueuedWhileItsPredecessorIsOnTheWireStillGoesOut) {
    SvWriteOnTheWire();
    ASSERT_TRUE(QueueWrite(0x4701, 600));  // typed again before the echo
    const Strings sent = Transact(2);
    EXPECT_EQ(sent, (Strings{"@1 w4701=500", "@1 w4701=600"}));
    Transact(1);
    EXPECT_FALSE(State().WritePending);
    EXPECT_EQ(bus_->Peek(0, 0x4701), 600);
}

TEST_F(EngineRouting, SlotSwitchedOnWhileTheLastOnesRequestIsOutstandingWaitsForItsEnd) {
    Start(false, {"addr=1,model=B", "addr=2,model=A"});
    Connect(0, 1);
    RunUntilOutstanding("@1 r4700x4");
    const std::size_t sent = port_.SentBlocks().size();
    engine_->ToggleSlot(0);
    Connect(1, 2);
    EXPECT_EQ(port_.SentBlocks().size(), sent) << "one request at a time";
    Transact(1);  // the answer of address 1 ends its transaction
    EXPECT_EQ(LastSent(), "@2 id");
    Transact(2);
    EXPECT_EQ(Slot(1).Model, kModelA);
    EXPECT_EQ(Slot(1).PvRaw, 0) << "address 1's PV is not slot 1's";
}

}  // namespace
}  // namespace tx::testing
