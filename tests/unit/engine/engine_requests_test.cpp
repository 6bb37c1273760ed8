// Every request the editors hand to the engine ends exactly once, and its owner is told how: whatever
// happens while it is on the wire.
#include <functional>
#include <string>

#include "core/message_texts.h"
#include "device/register_map.h"
#include "engine_test_support.h"
#include "parameters/parameter_editor.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

// AimedDownload: a download aimed at slot 0 (address 1) while slot 1 is the selected one.
enum class Kind { Write, Upload, Download, RampWrite, AimedDownload };
// The moment a request under test meets: the device answering, refusing or staying silent, or an
// operator or port event while its frame is on the wire.
enum class Event { Answers, Exceptions, Timeouts, Selection, Address, SwitchOff, Closed, PortLost, OtherOwner };

// One table row: Name becomes the test name, and End and Reason are what the owner must be told.
struct EndCase {
    const char* Name;
    Kind What;
    Event When;
    RequestEnd End;
    const char* Reason;
};

// A frame of the request under test (every editor request is a write or a memory stream read).
bool OfTheRequest(const std::string& frame) {
    // A space then w matches every write frame and r474C the stream read, so ordinary polling
    // reads never count as the request.
    return frame.find(" w") != std::string::npos || frame.find("r474C") != std::string::npos;
}

class RequestEnds : public EngineTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // Two model B slots at addresses 1 and 2, both identified. For an aimed download slot 1 is
    // selected, so the target slot 0 is not the selected one.
    void Begin() {
        Start(false, {"addr=1,model=B", "addr=2,model=B"});
        Connect(0, 1);
        Connect(1, 2);
        Transact(8);
        ASSERT_EQ(Slot(0).Model, kModelB);
        ASSERT_EQ(Slot(1).Model, kModelB);
        if (GetParam().What == Kind::AimedDownload) {
            engine_->SelectSlot(1);
            Transact(2);
        }
    }
    // Starts the request and runs until its first frame is on the wire; returns that frame.
    std::string Request(Kind kind) {
        // Each case returns the frame it expects to go out first: a write of 500 to 0x4701 at
        // address 1 appears as "@1 w4701=500", and a ramp write starts at 0x4767 with 0.
        std::string first;
        switch (kind) {
            case Kind::Write:
                EXPECT_TRUE(QueueWrite(0x4701, 500));
                first = "@1 w4701=500";
                break;
            case Kind::Upload:
                EXPECT_TRUE(StartTransfer(TransferKind::Upload));
                first = "@1 r474Cx1";
                break;
            case Kind::Download:
                hooks_.DownloadItems = {{0x4701, 450}, {0x4702, 20}};
                EXPECT_TRUE(StartTransfer(TransferKind::Download));
                first = "@1 w4701=450";
                break;
            case Kind::AimedDownload:
                hooks_.DownloadItems = {{0x4701, 450}, {0x4702, 20}};
                EXPECT_TRUE(engine_->StartTransferTo(0, RequestOwner::ParameterTransfer, TransferKind::Download,
                                                     hooks_, &hooks_));
                first = "@1 w4701=450";
                break;
            case Kind::RampWrite:
                hooks_.RampItems = true;
                EXPECT_TRUE(StartTransfer(TransferKind::RampWrite, RequestOwner::RampTransfer));
                first = "@1 w4767=0";
                break;
        }
        // Runs single transactions, at most 40, until that frame is the outstanding one rather
        // than merely sent.
        for (int i = 0; i < 40 && !(Waiting() && LastSent() == first); ++i) Transact(1);
        EXPECT_EQ(LastSent(), first);
        return first;
    }
};

TEST_P(RequestEnds, ExactlyOnceAndNothingOfItAfterItsEnd) {
    const EndCase& c = GetParam();
    Begin();
    // The controllers take a ramp/soak program item as the engine sends it.
    if (c.What == Kind::RampWrite) {
        // Echoes each function 6 write whose register is at or above 0x4767: for example bytes
        // 0x47 and 0x67 give 0x47*256+0x67 = 0x4767. Other requests return nullopt and go to the
        // simulated bus.
        override_ = [](const Bytes& request) -> std::optional<Bytes> {
            const Bytes f = RequestFields(request, false);
            if (f.size() == 6 && f[1] == 6 && f[2] * 256 + f[3] >= 0x4767) return request;  // echoed
            return std::nullopt;
        };
    }
    // Refusals and silence meet the request from its first frame on.
    if (c.When == Event::Exceptions) {
        // For address 1 request frames only, it answers a Modbus exception: function 0x86 for a
        // write (the 'w' after "@1 ") or 0x83 for a read, with code 0x03, illegal data; everything
        // else falls through.
        override_ = [](const Bytes& request) -> std::optional<Bytes> {
            const std::string frame = Describe(request, false);
            if (frame.rfind("@1 ", 0) != 0 || !OfTheRequest(frame)) return std::nullopt;
            return AnswerFrame(false, 1, {static_cast<std::uint8_t>(frame[3] == 'w' ? 0x86 : 0x83), 0x03});
        };
    } else if (c.When == Event::Timeouts) {
        override_ = [](const Bytes& request) -> std::optional<Bytes> {
            // An empty answer for every address 1 frame is treated as silence, while address 2 is
            // still answered.
            if (Describe(request, false).rfind("@1 ", 0) == 0) return Bytes{};
            return std::nullopt;
        };
    }
    // The overrides are set first so that a refusal or silence meets the very first frame.
    const std::string first = Request(c.What);
    ASSERT_TRUE(hooks_.Ends.empty());
    std::vector<std::pair<RequestOwner, RequestEnding>> others;
    // Records the ends of the other owner's requests, so its own notice can be told apart from the
    // one under test.
    struct Other : RequestListener {
        std::vector<std::pair<RequestOwner, RequestEnding>>* Ends;
        void RequestEnded(RequestOwner owner, const RequestEnding& ending) override { Ends->emplace_back(owner, ending); }
    } other;
    other.Ends = &others;

    switch (c.When) {
        case Event::Answers:
        case Event::Exceptions:
        case Event::Timeouts: break;
        // The selection must move away from the request's slot: normally to slot 1, and for the
        // aimed download, where slot 1 is already selected, back to slot 0.
        case Event::Selection: engine_->SelectSlot(c.What == Kind::AimedDownload ? 0 : 1); break;
        case Event::Address:
            view_.Addresses[0] = 9;
            engine_->AddressChanged(0);
            break;
        case Event::SwitchOff: engine_->ToggleSlot(0); break;
        case Event::Closed: engine_->StopMonitor(); break;
        case Event::PortLost:
            // The timeout is fired with the port unplugged; the table expects this to cancel the
            // request with kEndPortLost.
            port_.Unplug("Input/output error");
            FireTimeout();
            break;
        case Event::OtherOwner:
            // Another owner's write to the same register, and another transfer: neither takes it over.
            EXPECT_TRUE(engine_->QueueWrite(State().SelectedSlot, RequestOwner::Command, WriteRequest{0x4701, 777, false, false}, &other));
            if (c.What != Kind::Write) {
                EXPECT_FALSE(engine_->StartTransfer(RequestOwner::RampTransfer, TransferKind::RampRead, hooks_, &other));
            }
            engine_->CancelRequests(RequestOwner::Command, "withdrawn");
            break;
    }
    // Counting starts after the event, so the resend check below only scans frames sent from here
    // on.
    const std::size_t sentAtEvent = port_.SentBlocks().size();
    // At most 800 steps; when no transaction ends and the port has nothing to deliver, nothing
    // more can happen, so the loop stops.
    for (int i = 0; i < 800 && hooks_.Ends.empty(); ++i) {
        if (Transact(1).empty() && !port_.Step()) break;
    }
    ASSERT_EQ(hooks_.Ends.size(), 1u) << "told once";
    EXPECT_EQ(hooks_.Ends[0].second.End, c.End);
    EXPECT_EQ(hooks_.Ends[0].second.Reason, c.Reason);

    // Nothing of the request goes out after its end (the frame on the wire at the end aside).
    const std::size_t endedAt = port_.SentBlocks().size();
    Transact(25);
    for (std::size_t i = endedAt; i < port_.SentBlocks().size(); ++i) {
        EXPECT_FALSE(OfTheRequest(Describe(port_.SentBlocks()[i], false))) << Describe(port_.SentBlocks()[i], false);
    }
    EXPECT_EQ(hooks_.Ends.size(), 1u) << "and never again";
    // Checked only for a cancellation caused by an event: its first frame must not go out again
    // after that event.
    if (c.End != RequestEnd::Done && c.When != Event::Exceptions && c.When != Event::Timeouts) {
        for (std::size_t i = sentAtEvent; i < port_.SentBlocks().size(); ++i) {
            EXPECT_NE(Describe(port_.SentBlocks()[i], false), first) << "not sent again after it was cancelled";
        }
    }
    // The withdrawn Command write is told once, as cancelled, through its own listener.
    if (c.When == Event::OtherOwner) {
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(others[0].first, RequestOwner::Command);
        EXPECT_EQ(others[0].second.End, RequestEnd::Cancelled);
    }
}

// The reason text for code 0x03, the exception every refusal in the table is answered with.
const char* const kRefusedData = "the controller refused it (illegal data)";

// Each kind meets every event, except that the ramp write has no Address or PortLost row. Done
// rows expect an empty reason.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestEnds,
    ::testing::Values(
        EndCase{"WriteAnswered", Kind::Write, Event::Answers, RequestEnd::Done, ""},
        EndCase{"WriteRefused", Kind::Write, Event::Exceptions, RequestEnd::Refused, kRefusedData},
        EndCase{"WriteUnanswered", Kind::Write, Event::Timeouts, RequestEnd::NoAnswer, msg::kEndNoAnswer},
        EndCase{"WriteSelection", Kind::Write, Event::Selection, RequestEnd::Cancelled, msg::kEndSelection},
        EndCase{"WriteAddress", Kind::Write, Event::Address, RequestEnd::Cancelled, msg::kEndAddress},
        EndCase{"WriteSwitchOff", Kind::Write, Event::SwitchOff, RequestEnd::Cancelled, msg::kEndSwitchedOff},
        EndCase{"WriteClosed", Kind::Write, Event::Closed, RequestEnd::Cancelled, msg::kEndMonitorClosed},
        EndCase{"WritePortLost", Kind::Write, Event::PortLost, RequestEnd::Cancelled, msg::kEndPortLost},
        EndCase{"WriteOtherOwner", Kind::Write, Event::OtherOwner, RequestEnd::Done, ""},
        EndCase{"UploadAnswered", Kind::Upload, Event::Answers, RequestEnd::Done, ""},
        EndCase{"UploadRefused", Kind::Upload, Event::Exceptions, RequestEnd::Refused, kRefusedData},
        EndCase{"UploadUnanswered", Kind::Upload, Event::Timeouts, RequestEnd::NoAnswer, msg::kEndNoAnswer},
        EndCase{"UploadSelection", Kind::Upload, Event::Selection, RequestEnd::Cancelled, msg::kEndSelection},
        EndCase{"UploadAddress", Kind::Upload, Event::Address, RequestEnd::Cancelled, msg::kEndAddress},
        EndCase{"UploadSwitchOff", Kind::Upload, Event::SwitchOff, RequestEnd::Cancelled, msg::kEndSwitchedOff},
        EndCase{"UploadClosed", Kind::Upload, Event::Closed, RequestEnd::Cancelled, msg::kEndMonitorClosed},
        EndCase{"UploadPortLost", Kind::Upload, Event::PortLost, RequestEnd::Cancelled, msg::kEndPortLost},
        EndCase{"UploadOtherOwner", Kind::Upload, Event::OtherOwner, RequestEnd::Done, ""},
        EndCase{"DownloadAnswered", Kind::Download, Event::Answers, RequestEnd::Done, ""},
        EndCase{"DownloadRefused", Kind::Download, Event::Exceptions, RequestEnd::Refused, kRefusedData},
        EndCase{"DownloadUnanswered", Kind::Download, Event::Timeouts, RequestEnd::NoAnswer, msg::kEndNoAnswer},
        EndCase{"DownloadSelection", Kind::Download, Event::Selection, RequestEnd::Cancelled, msg::kEndSelection},
        EndCase{"DownloadAddress", Kind::Download, Event::Address, RequestEnd::Cancelled, msg::kEndAddress},
        EndCase{"DownloadSwitchOff", Kind::Download, Event::SwitchOff, RequestEnd::Cancelled, msg::kEndSwitchedOff},
        EndCase{"DownloadClosed", Kind::Download, Event::Closed, RequestEnd::Cancelled, msg::kEndMonitorClosed},
        EndCase{"DownloadPortLost", Kind::Download, Event::PortLost, RequestEnd::Cancelled, msg::kEndPortLost},
        EndCase{"DownloadOtherOwner", Kind::Download, Event::OtherOwner, RequestEnd::Done, ""},
        EndCase{"RampWriteAnswered", Kind::RampWrite, Event::Answers, RequestEnd::Done, ""},
        EndCase{"RampWriteRefused", Kind::RampWrite, Event::Exceptions, RequestEnd::Refused, kRefusedData},
        EndCase{"RampWriteUnanswered", Kind::RampWrite, Event::Timeouts, RequestEnd::NoAnswer, msg::kEndNoAnswer},
        EndCase{"RampWriteSelection", Kind::RampWrite, Event::Selection, RequestEnd::Cancelled, msg::kEndSelection},
        EndCase{"RampWriteSwitchOff", Kind::RampWrite, Event::SwitchOff, RequestEnd::Cancelled, msg::kEndSwitchedOff},
        EndCase{"RampWriteClosed", Kind::RampWrite, Event::Closed, RequestEnd::Cancelled, msg::kEndMonitorClosed},
        EndCase{"RampWriteOtherOwner", Kind::RampWrite, Event::OtherOwner, RequestEnd::Done, ""},
        EndCase{"AimedAnswered", Kind::AimedDownload, Event::Answers, RequestEnd::Done, ""},
        EndCase{"AimedRefused", Kind::AimedDownload, Event::Exceptions, RequestEnd::Refused, kRefusedData},
        EndCase{"AimedUnanswered", Kind::AimedDownload, Event::Timeouts, RequestEnd::NoAnswer, msg::kEndNoAnswer},
        EndCase{"AimedSelection", Kind::AimedDownload, Event::Selection, RequestEnd::Cancelled, msg::kEndSelection},
        EndCase{"AimedAddress", Kind::AimedDownload, Event::Address, RequestEnd::Cancelled, msg::kEndAddress},
        EndCase{"AimedSwitchOff", Kind::AimedDownload, Event::SwitchOff, RequestEnd::Cancelled, msg::kEndSwitchedOff},
        EndCase{"AimedClosed", Kind::AimedDownload, Event::Closed, RequestEnd::Cancelled, msg::kEndMonitorClosed},
        EndCase{"AimedPortLost", Kind::AimedDownload, Event::PortLost, RequestEnd::Cancelled, msg::kEndPortLost},
        EndCase{"AimedOtherOwner", Kind::AimedDownload, Event::OtherOwner, RequestEnd::Done, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// As seen: an SV typed and entered, then a level key list changed and the password dialog cancelled. The
// SV goes to the SV register, and no key is written.
TEST_F(EngineTest, AQueuedWriteIsNeverTakenOverByAKeyChange) {
    // A model C at address 1; the keys and level it is started with decide the remembered key
    // states the editor reads.
    Start(false, {"addr=1,model=C,keys=7,level=8"});
    ParameterEditor editor(*engine_, State(), State().RememberedKeyStates, view_);
    Connect(0, 1);
    Transact(12);
    ASSERT_EQ(Slot(0).Model, kModelC);
    // Set by hand, so the SV entry below is allowed to be written.
    Slot(0).ComWriteEnabled = 1;  // as its parameter block tells the panel
    // "77.7" goes out as 777 to the SV register 0x4701.
    editor.EnterText(Control::SV, "77.7");
    editor.OpenKeyList();
    // Picks the list entry that differs from the remembered state of key 1 (0 if it was 1,
    // otherwise 1), so that the change shows the password dialog.
    editor.CloseKeyList(1, State().RememberedKeyStates[0] == 1 ? 0 : 1);
    ASSERT_TRUE(editor.PasswordDialogShown(LevelKeyRegister(1)));
    // An empty text stands for Cancel.
    editor.PasswordDialogClosed("");  // Cancel
    const Strings sent = Transact(10);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "@1 w4701=777"), sent.end());
    // No frame starting "w106" may go out, neither from the cancelled key change nor in place of
    // the SV write.
    for (const std::string& request : sent) EXPECT_EQ(request.find("w106"), std::string::npos) << request;
    EXPECT_EQ(bus_->Peek(0, 0x4701), 777);
    EXPECT_FALSE(State().SecurityValuesHeld);
}

// While a transfer holds the line the other slots are not polled: they say so, and come back afterwards.
TEST_F(EngineTest, SlotsWaitingForATransferSaySoAndResume) {
    Start(false, {"addr=1,model=B", "addr=2,model=B"});
    Connect(0, 1);
    Connect(1, 2);
    Transact(8);
    ASSERT_TRUE(StartTransfer(TransferKind::Upload));
    // The waiting slot is index 1 (address 2); slot 0, which the transfer uses, is not reported as
    // paused.
    EXPECT_EQ(view_.Count("ShowSlotPaused(1"), 1);
    EXPECT_EQ(view_.Count("ShowSlotPaused(0"), 0) << "the device of the transfer is not paused";
    EXPECT_EQ(view_.PausedText, "paused: upload of DEVICE 1");
    // Up to 400 transactions give the upload time to end; its owner is told once and slot 1 is
    // resumed once.
    for (int i = 0; i < 400 && hooks_.Ends.empty(); ++i) Transact(1);
    ASSERT_EQ(hooks_.Ends.size(), 1u);
    EXPECT_EQ(view_.Count("ShowSlotResumed(1"), 1);
    const Strings after = Transact(12);
    EXPECT_NE(std::find_if(after.begin(), after.end(), [](const std::string& r) { return r.rfind("@2 ", 0) == 0; }),
              after.end()) << "slot 1 is polled again";
}

// A request handed over from inside an end's call-back goes out as the next request of that transaction:
// never two requests on the wire at once.
TEST_F(EngineTest, ARequestQueuedFromAnEndFollowsAsTheOneNextRequest) {
    Start(false, {"addr=1,model=B"});
    Connect(0, 1);
    Transact(4);
    // Queues a second write only on the first end, so the second write's own end does not queue a
    // third.
    struct Chain : RequestListener {
        EngineRequests* Engine = nullptr;
        int Ends = 0;
        void RequestEnded(RequestOwner, const RequestEnding&) override {
            if (++Ends == 1) Engine->QueueWrite(Engine->Devices().SelectedSlot, RequestOwner::Panel, WriteRequest{0x4702, 20, false, false}, this);
        }
    } chain;
    chain.Engine = engine_.get();
    ASSERT_TRUE(engine_->QueueWrite(State().SelectedSlot, RequestOwner::Panel, WriteRequest{0x4701, 500, false, false}, &chain));
    for (int i = 0; i < 10 && LastSent() != "@1 w4701=500"; ++i) Transact(1);
    ASSERT_EQ(LastSent(), "@1 w4701=500");
    // After the transaction that carries the echo, exactly one new block has gone out, and it is
    // the write queued from inside the call-back.
    const std::size_t sent = port_.SentBlocks().size();
    Transact(1);  // its echo ends it, and the call-back queues the next write
    EXPECT_EQ(chain.Ends, 1);
    EXPECT_EQ(port_.SentBlocks().size(), sent + 1);
    EXPECT_EQ(LastSent(), "@1 w4702=20");
}

// The service mode off hides the calibration controls at once.
TEST_F(EngineTest, ServiceModeOffHidesTheCalibrationControls) {
    Start(false, {"addr=1,model=C"});
    Connect(0, 1);
    Transact(4);
    engine_->SetServiceMode(true);
    EXPECT_TRUE(State().ServiceMode);
    // Turning service mode on also asks for a fresh parameter read.
    EXPECT_TRUE(State().WantParameterRead);
    // The controls are marked shown in both the view and the state, so that turning the mode off
    // has something to hide.
    view_.ShowCalibrationControls(true, true);
    State().ServiceControlsShown = true;
    engine_->SetServiceMode(false);
    EXPECT_FALSE(State().ServiceMode);
    EXPECT_FALSE(State().ServiceControlsShown);
    EXPECT_FALSE(view_.CalibrationControlsShown);
}

}  // namespace
}  // namespace tx::testing
