#pragma once
// A serial port for tests and benchmarks: it records what was sent, delivers bytes in the bursts a test
// chooses, fires timer triggers by hand, and can answer requests through a responder. Nothing happens by
// itself: every event is raised from a call of the test, never from inside SendBlock or another port call.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "link/com_port.h"

namespace tx {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text);

class ScriptedComPort : public ComPort {
public:
    // Called with each block sent; the bytes it returns arrive as one burst at the next Step(). An empty
    // answer means the line stays silent.
    using Responder = std::function<Bytes(const Bytes& request)>;

    // --- ComPort ---
    void SetPortNumber(int number) override { portNumber_ = number; }
    void SetLineSettings(const LineSettings& settings) override;
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    std::string ErrorText() const override { return errorText_; }
    int AddTimerTrigger() override;
    void SetTimerTrigger(int handle, int ticks, bool activate) override;
    void SendBlock(const std::uint8_t* bytes, int length) override;
    int BytesWaiting() const override { return static_cast<int>(input_.size()); }
    std::uint8_t ReadChar() override;
    void DiscardInput() override;
    void SetTriggerHandler(TriggerHandler handler) override { handler_ = std::move(handler); }

    // --- what the code under test did ---
    int PortNumber() const { return portNumber_; }
    const LineSettings& Settings() const { return settings_; }
    int OpenCount() const { return openCount_; }
    const std::vector<Bytes>& SentBlocks() const { return sent_; }
    Bytes LastSent() const { return sent_.empty() ? Bytes{} : sent_.back(); }
    void ClearSent() { sent_.clear(); }
    int DiscardCount() const { return discardCount_; }  // calls of DiscardInput
    int DiscardedBytes() const { return discardedBytes_; }
    bool IsArmed(int handle) const;
    int ArmedTicks(int handle) const;  // ticks of the last arming, 0 when not armed
    // Handle of the one armed trigger, or 0 when none is armed.
    int ArmedHandle() const;

    // --- what the other side does ---
    // Opens fail with this text while it is not empty.
    void SetOpenFailure(std::string errorText) { openFailure_ = std::move(errorText); }
    // The adapter is unplugged: the port is closed with this error text, what waited in it is gone, and its
    // triggers keep running (as the program's port does), so a request in progress ends by its time-out.
    void Unplug(std::string errorText);
    // Bytes arrive: they are appended to the input and DataAvailable is raised with the count waiting.
    void Deliver(const Bytes& bytes);
    void Deliver(std::string_view text) { Deliver(BytesOf(text)); }
    // Bytes arrive but their event has not been handled yet (they wait in the port).
    void QueueInput(const Bytes& bytes);
    // Fires the trigger only when it is armed (it then stops); returns whether it fired.
    bool FireTimer(int handle);
    bool FireArmedTimer() { return FireTimer(ArmedHandle()); }
    // Raises any event as it is, armed or not (for foreign handles and odd counts).
    void RaiseEvent(TriggerKind kind, int handle, int data);

    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // One step of a scripted conversation: delivers the oldest pending answer, else fires the armed
    // trigger. Returns false when there was nothing to do.
    bool Step();
    // Forgets the answers the responder queued and Step() has not delivered yet.
    void ClearPendingAnswers() { pendingAnswers_.clear(); }
    // Steps until nothing is left or maxSteps were taken; returns the steps taken.
    int RunUntilIdle(int maxSteps = 10000);

private:
    void Raise(TriggerKind kind, int handle, int data);

    int portNumber_ = 0;
    LineSettings settings_;
    bool open_ = false;
    int openCount_ = 0;
    std::string errorText_;
    std::string openFailure_;
    int nextHandle_ = 1;
    struct Trigger {
        bool Armed = false;
        int Ticks = 0;
    };
    std::map<int, Trigger> triggers_;  // while the port is open
    std::deque<std::uint8_t> input_;
    std::vector<Bytes> sent_;
    std::deque<Bytes> pendingAnswers_;
    int discardCount_ = 0;
    int discardedBytes_ = 0;
    TriggerHandler handler_;
    Responder responder_;
};

}  // namespace tx
