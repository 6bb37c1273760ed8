// Reading and writing a program through the monitor engine, against simulated controllers on a scripted
// port: the order of the requests, the progress, and the moments a transfer stops before its end.
#include <gtest/gtest.h>

#include "core/message_texts.h"
#include "ramp/ramp_tool.h"
#include "ramp_test_support.h"
#include "support/recording_prompter.h"
#include "unit/engine/engine_test_support.h"

namespace tx::testing {
namespace {

// Fixture for the ramp/soak transfer tests on the engine fixture's scripted port. Each test calls
// Begin before anything else, because Begin creates tool_ and attaches the recording editor view.
class RampTransferTest : public EngineTest {
protected:
    // The monitor with `devices` on the bus and slot 0 on at address 1, past its first poll steps, and the
    // editor attached.
    void Begin(const std::vector<std::string>& devices = {"addr=1,model=C"}) {
        Start(false, devices);
        Connect(0, 1);
        Transact(4);
        // The tool is created only after the first poll steps, so those steps carry no transfer
        // requests.
        tool_ = std::make_unique<RampTool>(engine_.get(), prompter_, files_);
        // The view is attached before any click, so every editor state the transfer shows reaches
        // editorView_.Last.
        tool_->Editor().SetView(&editorView_);
    }
    // Ends transactions until the editor's transfer is over (or `limit` have ended).
    std::vector<std::string> RunTransfer(int limit = 700) {
        std::vector<std::string> sent;
        // Running is checked before limit is counted down, so at most `limit` transactions run. A
        // transfer that never ends stops the test instead of hanging it.
        while (tool_->Transfer()->Running() && limit-- > 0) {
            const auto one = Transact(1);
            sent.insert(sent.end(), one.begin(), one.end());
        }
        return sent;
    }
    const RampEditorState& Editor() const { return tool_->Editor().State(); }

    test::RecordingPrompter prompter_;
    NoFileChooser files_;
    RecordingEditorView editorView_;
    std::unique_ptr<RampTool> tool_;  // last: it goes before what it uses
};

// Checks the editor after a transfer has ended. The progress bar is hidden and both read buttons
// are enabled. The buttons that need a program follow withProgram: it is true after a completed
// read and false after one that stopped.
void ExpectButtonsBack(const RampEditorState& state, bool withProgram) {
    EXPECT_FALSE(state.ProgressVisible);
    EXPECT_TRUE(state.ReadSBtEnabled);
    EXPECT_TRUE(state.ReadFBtEnabled);
    EXPECT_EQ(state.ProgStartEnabled, withProgram);
    EXPECT_EQ(state.SaveFBtEnabled, withProgram);
    EXPECT_EQ(state.EditPBtEnabled, withProgram);
    EXPECT_EQ(state.WrBtEnabled, withProgram);
}

TEST_F(RampTransferTest, ReadTakesThePatternItemsFromTheParameterMemoryAndTheStepsFromTheRampMemory) {
    Begin();
    // Register layout as the expectations below read it: start pattern at 0x4767, max step of
    // pattern p at 0x4768 + p, set value of step k at 0x4780 + 2k, and time of step k at 0x4781 +
    // 2k.
    ASSERT_TRUE(bus_->Poke(0, 0x4767, 3));       // start pattern
    ASSERT_TRUE(bus_->Poke(0, 0x4768 + 5, 6));   // max step of pattern 5
    // 0xFF9C is the 16-bit pattern of -100, and the read program holds -100.
    ASSERT_TRUE(bus_->Poke(0, 0x4780, 0xFF9C));  // set value of step 0: -10.0
    ASSERT_TRUE(bus_->Poke(0, 0x4781 + 2 * 63, 900));
    tool_->Editor().ReadSBtClick();
    EXPECT_TRUE(Editor().ProgressVisible);
    EXPECT_EQ(Editor().ProgressLabel, "Reading Now");
    EXPECT_FALSE(Editor().ReadSBtEnabled || Editor().ReadFBtEnabled || Editor().ProgStartEnabled);

    std::vector<int> bars;
    std::vector<std::string> sent;
    // The progress bar is sampled after every transaction, so the step at each read can be
    // checked. The ASSERT bounds the loop if the read never ends.
    while (tool_->Transfer()->Running()) {
        const auto one = Transact(1);
        sent.insert(sent.end(), one.begin(), one.end());
        bars.push_back(Editor().ProgressBar);
        ASSERT_LT(bars.size(), 700u);
    }
    // Each memory is read one word per request, 256 requests each, 512 in all.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@1 r474Cx1"), 256);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@1 r474Dx1"), 256);
    ASSERT_GE(bars.size(), 512u);
    const std::size_t firstRead = bars.size() - 512;  // the poll read on the wire at the click came first
    // 498 matches 255 of the 512 reads done on a 0 to 1000 bar: 255 × 1000 / 512 = 498.05.
    EXPECT_EQ(bars[firstRead + 254], 498) << "after the 255th parameter byte";
    EXPECT_EQ(bars.back(), 1000);

    const RampSoakProgram& program = tool_->Editor().Program();
    EXPECT_EQ(program.StartPattern, 3);
    EXPECT_EQ(Editor().ProgStartIndex, 3);
    EXPECT_EQ(program.MaxStep[5], 6);
    EXPECT_EQ(program.SetValue[0], -100);
    EXPECT_EQ(program.Time[63], 900);
    EXPECT_EQ(tool_->Transfer()->Block().Byte(256), 'C') << "the block's trailer names the device";
    ExpectButtonsBack(Editor(), true);
    EXPECT_TRUE(Editor().Outcome.empty());
    EXPECT_TRUE(prompter_.Messages.empty()) << "no upload message for the ramp/soak read";
}

TEST_F(RampTransferTest, WriteSends153WritesAscendingAndTheDeviceHoldsTheProgram) {
    Begin();
    const RampSoakProgram program = SampleProgram();
    // An empty string from StartWrite means the write was accepted.
    ASSERT_EQ(tool_->Transfer()->StartWrite(program), "");
    std::vector<std::string> writes;
    for (const std::string& request : RunTransfer()) {
        if (request.find(" w") != std::string::npos) writes.push_back(request);
    }
    ASSERT_EQ(writes.size(), 153u);
    // WriteItem(program, n) gives the register and value of the n-th item. The requests must match
    // it one for one, in that order.
    for (int n = 0; n < 153; ++n) {
        const RampWriteItem item = WriteItem(program, n);
        char expected[32];
        std::snprintf(expected, sizeof expected, "@1 w%04X=%d", item.Register, item.Value);
        EXPECT_EQ(writes[static_cast<std::size_t>(n)], expected);
    }
    EXPECT_EQ(bus_->Peek(0, 0x4767), 2);
    // Step 9's set value in SampleProgram is -10 × 9 + 5 = -85, so the device holds its 16-bit
    // two's complement.
    EXPECT_EQ(bus_->Peek(0, 0x4780 + 2 * 9), (-85) & 0xFFFF);
    EXPECT_EQ(bus_->Peek(0, 0x4781 + 2 * 63), 63);
    EXPECT_FALSE(State().RampWriteRunning);
}

TEST_F(RampTransferTest, SwitchingTheSlotOffStopsTheReadAndGivesTheButtonsBack) {
    Begin();
    tool_->Editor().ReadSBtClick();
    // One hundred transactions leave the read part way through the parameter memory.
    Transact(100);
    engine_->ToggleSlot(0);
    EXPECT_FALSE(State().RampReadRequested || State().RampReadRunning || State().UploadRequested ||
                 State().UploadRunning);
    ExpectButtonsBack(Editor(), false);
    EXPECT_EQ(Editor().Outcome, std::string(msg::kRampReadStopped) + msg::kEndSwitchedOff);
    Transact(2);
    // With the only slot switched off, no request goes out and the port is closed.
    EXPECT_FALSE(engine_->PortOpen()) << "nothing more is read";

    // Reconnecting and passing the first poll steps again brings the device back before the second
    // read.
    Connect(0, 1);
    Transact(4);
    tool_->Editor().ReadSBtClick();
    EXPECT_TRUE(Editor().Outcome.empty()) << "a new read can start";
    RunTransfer();
    ExpectButtonsBack(Editor(), true);
}

TEST_F(RampTransferTest, ChangingTheSelectedSlotsAddressStopsTheRead) {
    Begin();
    tool_->Editor().ReadSBtClick();
    Transact(5);
    view_.Addresses[0] = 9;
    // The address is changed in the view first, because AddressChanged is then told which slot
    // changed.
    engine_->AddressChanged(0);
    EXPECT_FALSE(State().UploadRunning || State().RampReadRequested);
    EXPECT_EQ(Editor().Outcome, std::string(msg::kRampReadStopped) + msg::kEndAddress);
}

TEST_F(RampTransferTest, SelectingAnotherDeviceStopsTheWriteWhereItWas) {
    Begin({"addr=1,model=C", "addr=2,model=B"});
    Connect(1, 2);
    // Six transactions poll both slots before the write starts.
    Transact(6);
    ASSERT_EQ(State().SelectedSlot, 0);
    ASSERT_EQ(tool_->Transfer()->StartWrite(SampleProgram()), "");
    Transact(11);  // the request on the wire, then ten echoed items
    engine_->SelectSlot(1);
    EXPECT_FALSE(State().RampWriteRunning);
    EXPECT_EQ(editorView_.Last.Outcome, "Writing stopped after 10 of 153 items: another device was selected");
    const std::vector<std::string> after = Transact(20);  // the first is the item still on the wire
    // i starts at 1, because the item already on the wire when the selection changed is still
    // sent.
    for (std::size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i].find(" w47"), std::string::npos) << "no program item goes to the other device";
    }
}

TEST_F(RampTransferTest, AReadWhoseParameterUploadIsRefusedStops) {
    Begin();
    // override_ answers only the parameter read with a refusal frame. Returning nullopt leaves
    // every other request to the simulated controller.
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        if (Describe(request, false) != "@1 r474Cx1") return std::nullopt;
        return AnswerFrame(false, 1, {0x83, 0x02});
    };
    tool_->Editor().ReadSBtClick();
    // The bound of 10 keeps the test short if the refusal did not end the read.
    RunTransfer(10);
    EXPECT_FALSE(tool_->Transfer()->Running());
    EXPECT_EQ(Editor().Outcome, std::string(msg::kRampReadStopped) + "the controller refused it (illegal address)");
    ExpectButtonsBack(Editor(), false);
    EXPECT_FALSE(State().RampReadRequested || State().RampReadRunning);
    // The port's sent blocks are searched directly, because RunTransfer's list covers only the
    // transactions it ran.
    EXPECT_EQ(std::count_if(port_.SentBlocks().begin(), port_.SentBlocks().end(),
                            [](const Bytes& b) { return Describe(b, false) == "@1 r474Dx1"; }),
              0) << "the ramp/soak memory is not read after a failed parameter upload";
}

TEST_F(RampTransferTest, ClosingTheMonitorStopsATransfer) {
    Begin();
    tool_->Editor().ReadSBtClick();
    Transact(3);
    // StopMonitor ends the transfer mid-read and reports it through the same Outcome path as the
    // other stops.
    engine_->StopMonitor();
    EXPECT_EQ(Editor().Outcome, std::string(msg::kRampReadStopped) + msg::kEndMonitorClosed);
    ExpectButtonsBack(Editor(), false);
}

TEST_F(RampTransferTest, NoTransferWithoutAModelBOrCDevice) {
    Begin({"addr=1,model=A"});
    Transact(4);
    EXPECT_EQ(tool_->Transfer()->StartRead(), msg::kRampNoDevice) << "model A has no ramp/soak program";
    EXPECT_FALSE(State().UploadRequested);
    // The slot is switched off before the write is tried, so the write is refused with no
    // ramp/soak device in use.
    engine_->ToggleSlot(0);
    EXPECT_EQ(tool_->Transfer()->StartWrite(SampleProgram()), msg::kRampNoDevice);
    EXPECT_FALSE(State().RampWriteRunning);
}

// A write queued by the panel keeps its register and value and goes first; a second transfer waits.
TEST_F(RampTransferTest, AQueuedWriteGoesFirstAndASecondTransferIsRefused) {
    Begin({"addr=1,model=B"});
    // The panel's write is queued before the transfer starts, so it is ahead of every program
    // item.
    ASSERT_TRUE(QueueWrite(0x4701, 500));
    ASSERT_EQ(tool_->Transfer()->StartWrite(SampleProgram()), "");
    // While the write runs, a read is refused as busy rather than queued.
    EXPECT_EQ(tool_->Transfer()->StartRead(), msg::kRampMonitorBusy);
    std::vector<std::string> writes;
    for (const std::string& request : RunTransfer()) {
        if (request.find(" w") != std::string::npos) writes.push_back(request);
    }
    // 154 is the queued write plus the 153 program items.
    ASSERT_EQ(writes.size(), 154u);
    EXPECT_EQ(writes[0], "@1 w4701=500");
    EXPECT_EQ(bus_->Peek(0, 0x4701), 500);
    EXPECT_EQ(hooks_.Ends.size(), 1u) << "the panel's write ended, once";
}

// A controller that refuses an item: the write ends with the reason after the repeats, never resending
// the item without bound.
TEST_F(RampTransferTest, ARefusedItemEndsTheWriteWithItsReason) {
    Begin();
    override_ = [](const Bytes& request) -> std::optional<Bytes> {
        // rfind(..., 0) is a prefix test, so only requests writing register 0x4781 are refused.
        if (Describe(request, false).rfind("@1 w4781", 0) != 0) return std::nullopt;  // step 0's time
        return AnswerFrame(false, 1, {0x86, 0x03});
    };
    ASSERT_EQ(tool_->Transfer()->StartWrite(SampleProgram()), "");
    const std::vector<std::string> sent = RunTransfer(300);
    EXPECT_FALSE(tool_->Transfer()->Running());
    // The refused item goes out 4 times, the first try and its repeats, and then the write ends.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& r) { return r.rfind("@1 w4781", 0) == 0; }),
              4);
    // 26 items go before step 0's time: the pattern items and step 0's set value.
    EXPECT_EQ(editorView_.Last.Outcome, "Writing stopped after 26 of 153 items: the controller refused it (illegal data)");
    EXPECT_FALSE(State().RampWriteRunning);
    // Once the write has ended, no program register is written again.
    for (const std::string& request : Transact(10)) EXPECT_EQ(request.find(" w47"), std::string::npos) << request;
}

}  // namespace
}  // namespace tx::testing
