#pragma once
// The event loop of a txcli verb that talks to the bus. The ports raise their events from an event loop
// only, so a verb runs one until its work ends; and since a line that keeps sending restarts every
// time-out, a watchdog ends the loop when no transaction has ended for too long.
#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "cli/quiet_line.h"

class QCoreApplication;

namespace tx::cli {

// Every transaction ends by its time-out at the latest; a line that keeps sending without ever ending a
// frame must still not hold a command forever.
inline constexpr int kLongestTransactionMs = 10000;

class EventLoop {
public:
    // Makes the Qt application object when the program has none yet.
    explicit EventLoop(int watchdogMs = kLongestTransactionMs);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // A transaction ended: the watchdog starts again (only while the loop runs).
    void Alive();
    // Runs until Quit(), or until the watchdog goes off; false in that case.
    bool Run();
    void Quit() { loop_.quit(); }
    // Parent and context of a verb's own timers.
    QObject* Context() { return &loop_; }

private:
    std::unique_ptr<QCoreApplication> app_;  // only when this loop had to make it; made first, gone last
    QEventLoop loop_;
    QTimer watchdog_;
    int watchdogMs_;
    bool running_ = false;
    bool stalled_ = false;
};

// The port's events delivered by a verb's event loop.
class LoopPump : public LinePump {
public:
    explicit LoopPump(EventLoop& loop) : loop_(loop) {}
    bool Run() override { return loop_.Run(); }
    void Stop() override { loop_.Quit(); }
    void Pass(int ms) override;

private:
    EventLoop& loop_;
};

}  // namespace tx::cli
