#pragma once
// The monitor engine: keeps up to four controllers on one bus under watch and carries out the editors'
// writes and stream transfers, one request at a time.
//
// It owns the monitor's SerialLink (the transaction rules) and its MonitorState. Every answer or time-out
// is checked, decoded (status decoders, or the editors' hooks), reported (counters, error line, run
// lamps) and followed by exactly one next request, chosen in this order: the next queued single write or
// else the running transfer's next item is loaded, then an unlock write, the loaded write, the parameter
// upload stream, the ramp/soak memory stream, and otherwise the next read of the poll cycle.
//
// The editors hand their requests over through EngineRequests and are told each request's end; the
// request fields of MonitorState (WritePending, WriteRegister, DownloadRunning, ...) are the engine's own.
//
// Single threaded: the window's handlers and the port's events call in from one event loop. Operator
// actions only queue requests; a request is sent only when the previous transaction has ended, or when
// the first slot is switched on.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/clock.h"
#include "link/com_port.h"
#include "link/serial_link.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_answer.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"
#include "monitor/stream_index_check.h"

namespace tx {

// What kind of request the outstanding one is.
enum class MonitorRequest { Poll, Unlock, Write, Upload, RampRead };

// A running transfer as it stands: what it is, whom it concerns, and how far it got.
struct TransferStanding {
    TransferKind Kind = TransferKind::Upload;
    int Slot = kNoSlot;
    int Done = 0;  // items written or stream answers taken
    int Of = 0;
};

// How one transaction ended, for observers (the command-line tool, tests).
struct TransactionReport {
    int Slot = kNoSlot;  // the slot the request went to and the outcome was charged to
    MonitorRequest Kind = MonitorRequest::Poll;
    int Step = 0;        // PollStep of a poll request
    int ErrorState = kMonitorGood;
    bool Good = true;    // false also for an answer from another address, which counts no error
    std::string Text;    // the error-line text of a failure
};

class MonitorEngine : public EngineRequests {
public:
    using TransactionObserver = std::function<void(const TransactionReport& outcome)>;

    // The engine opens and closes the port with app.CommSettings and keeps app.PortOwner (3 while open).
    MonitorEngine(ComPort& port, Clock& clock, AppState& app, MonitorView& view);
    MonitorEngine(const MonitorEngine&) = delete;
    MonitorEngine& operator=(const MonitorEngine&) = delete;

    // nullptr: the safe defaults of EditorHooks.
    void SetEditorHooks(EditorHooks* hooks) override { hooks_ = hooks != nullptr ? hooks : &defaultHooks_; }
    // A watching engine (txcli monitor, publish) writes nothing that no operator or broker asked for: it
    // refuses the writes of every owner not in `mayWrite` (the level check's lock among them), every
    // transfer and the service mode (their reads begin with an unlock write).
    void WatchOnly(std::vector<RequestOwner> mayWrite);
    // Called after each transaction has been reported, before the next request is chosen. It may call
    // StopMonitor(); nothing is sent after that.
    void SetTransactionObserver(TransactionObserver observer) { observer_ = std::move(observer); }

    // --- the window's operations ---
    void ResetMonitor();                  // every showing of the window
    void ToggleSlot(int slot);            // RunBt0Click
    void SlotConnectionChanged(int slot);
    void AddressChanged(int slot);        // ComAddr0Change
    void SelectSlot(int slot);            // Adr0LbClick
    void RequestClose();                  // Close2Click
    void StopMonitor();                   // FormClose; safe to call more than once
    void ClearCounters(int slot);         // ClrBt0MouseDown
    void ShowSettingView();               // SETTING1Click
    void ShowTrendView();                 // RECORD1Click
    void TrendTimerTick();                // Timer1Timer
    // PassEditKeyPress: true when `code` was a diagnostics code and has been shown; any other code is
    // the parameter panel's.
    bool TakeDiagnosticsCode(const std::string& code);

    // --- EngineRequests ---
    bool QueueWrite(int slot, RequestOwner owner, const WriteRequest& write, RequestListener* listener) override;
    bool StartTransfer(RequestOwner owner, TransferKind kind, TransferClient& client,
                       RequestListener* listener) override;
    bool StartTransferTo(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                         RequestListener* listener) override;
    void CancelRequests(RequestOwner owner, const std::string& why) override;
    std::optional<TransferKind> RunningTransfer() const override;
    // The running transfer's standing, for a question before it is stopped; empty when none runs.
    std::optional<TransferStanding> RunningTransferStanding() const;
    bool WriteWaiting(RequestOwner owner) const override;

    void ReadParametersAgain() override { state_.WantParameterRead = true; }
    void ShowDecimalPoint(int places) override;
    void HoldSecurityValues(bool hold) override { state_.SecurityValuesHeld = hold; }
    void ChooseSecurityLevel(int item) override;
    void SetServiceMode(bool on) override;
    bool ServiceModeOn() const override { return state_.ServiceMode; }
    const DeviceRoster& Devices() const override { return state_; }
    std::array<int, 3>& KeyListStates() override { return state_.RememberedKeyStates; }

    // The latest reading of the controller in `slot` (0..3), as its answers gave it; the engine is its only
    // writer.
    const ControllerReading& Reading(int slot) const { return SlotAt(state_, slot); }
    // The engine's state, for the decoders and the editors to read (and the tests to look into).
    MonitorState& State() { return state_; }
    const MonitorState& State() const { return state_; }
    bool PortOpen() const { return link_.IsOpen(); }
    const SerialLink& Link() const { return link_; }
    // The traffic log of the monitor's line, or null for none.
    void SetTrafficSink(TrafficSink* sink) { link_.SetTrafficSink(sink); }

private:
    bool OpenPort();
    void ReadAddresses();
    void ApplySelectionRule(int slot);
    // The slot goes off; `end` and `why` end the selected device's requests when it is the selected one.
    void SwitchSlotOff(int slot, RequestEnd end, const char* why);
    void CloseNow();

    // --- requests ---
    struct QueuedWrite {
        int Slot;  // the device it is for
        RequestOwner Owner;
        WriteRequest Write;
        RequestListener* Listener;
    };
    struct Transfer {
        RequestOwner Owner;
        TransferKind Kind;
        TransferClient* Client;
        RequestListener* Listener;
        int Items = 0;            // write transfers: the client's item count for the device
        bool ItemLoaded = false;  // the current item is in WriteRegister/WriteValue/WritePending
        int Mismatches = 0;       // echoes of the current item that differed from it, in a row
        int Slot = kNoSlot;       // the device it concerns: the selected one, or the slot it was aimed at
    };
    bool SelectedDeviceKnown() const;
    bool DeviceKnown(int slot) const;
    bool MayWrite(RequestOwner owner) const;
    bool BeginTransfer(int slot, RequestOwner owner, TransferKind kind, TransferClient& client,
                       RequestListener* listener);
    // Sends the next request now unless one is on the wire or the engine is inside a handler (whose own
    // scheduling at its end picks the new request up): never two requests at once.
    void ScheduleIfIdle();
    bool UnlockedFor(int slot) const { return state_.Unlocked && unlockedSlot_ == slot; }
    void LoadNextRequest();
    void LoadTransferItem();
    void WriteEchoed();
    void ItemWritten();
    void StreamAnswer(bool ramp, int offset, int content);
    int TransferDone() const;
    int TransferSize() const;
    void EndWrite(RequestEnd end, const std::string& reason);
    void EndTransfer(RequestEnd end, const std::string& reason);
    // Ends every request of the selected device `selected` (the forgetting of its work, in one place): the
    // transfer and its single writes; for kEveryDevice also the writes to the others (the monitor closes).
    static constexpr int kEveryDevice = -1;
    void ForgetSelectedWork(int selected, RequestEnd end, const std::string& why);
    // Ends the single writes to `slot` (or kEveryDevice), in their order.
    void EndWritesTo(int slot, RequestEnd end, const std::string& why);
    // The device the loaded single write is for, or the selected one.
    int WriteTarget() const;
    // The connected slots other than `busySlot` wait for the transfer (paused) or resume.
    void ShowSlotsPaused(bool paused, int busySlot);

    void Send(int function, int reg, int value);
    void Schedule();
    bool SendPollRead();

    void OnLinkResult(const LinkResult& result);
    void HandleSilence();
    void HandleEchoFault(EchoFault fault);
    void HandleAnswer(const LinkResult& result);
    void HandleReadAnswer(const MonitorAnswer& answer);
    void HandleStreamAnswer(const MonitorAnswer& answer);
    void HandlePollAnswer(const MonitorAnswer& answer);
    // May turn `answer` into the write error it stands for (a refused write).
    void HandleWriteAnswer(MonitorAnswer& answer, const LinkResult& result);
    bool RequestSlotUnchanged() const;
    bool ForSelectedDevice() const;
    // The answer is for the device its request concerns: the running transfer's, or the selected one.
    bool ForRequestTarget() const;
    void Report(const MonitorAnswer& answer);
    bool CountLateAnswer();
    bool CountMisfit(bool misfit);
    void Notify(bool good, std::string text);
    std::string OutcomeText(const MonitorAnswer& answer) const;

    Clock& clock_;
    AppState& app_;
    MonitorView& view_;
    SerialLink link_;
    MonitorState state_;
    EditorHooks defaultHooks_;
    EditorHooks* hooks_ = &defaultHooks_;
    TransactionObserver observer_;

    CommSettings openSettings_;  // the line the port was opened with
    Rgb errorLineColour_ = colour::kBlack;

    // The outstanding request as sent, for the echo test, and whom it concerns.
    std::array<std::uint8_t, kRequestBufferSize> request_{};
    int requestLength_ = 0;
    int requestFunction_ = 0;
    bool requestBroadcast_ = false;
    EchoFault echoFault_ = EchoFault::None;  // of the last transaction that ended with ErrorState 85
    MonitorRequest requestKind_ = MonitorRequest::Poll;
    int requestSlot_ = kNoSlot;
    int requestStep_ = 0;
    int requestAddress_ = 0;  // CurrentAddress when it was built
    int requestRegister_ = 0;
    int requestValue_ = 0;
    bool requestForTransfer_ = false;  // the request is the running transfer's (an item or its unlock)
    int unlockedSlot_ = kNoSlot;       // whose unlock write Unlocked stands for
    int handlerDepth_ = 0;             // inside a port event or a scheduling turn
    bool answerAfterTimeout_ = false;  // the answer came for the retry of a request that timed out
    StreamIndexCheck streamIndex_;  // the index of the running upload or ramp/soak memory stream

    bool watching_ = false;
    std::vector<RequestOwner> mayWrite_;  // the owners a watching engine writes for
    std::deque<QueuedWrite> writes_;
    bool writeLoaded_ = false;  // writes_.front() is in WriteRegister/WriteValue/WritePending
    std::optional<Transfer> transfer_;
};

}  // namespace tx
