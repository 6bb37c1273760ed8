/*
 * Runs a verb's event loop under a single-shot watchdog. Run starts the watchdog, Alive restarts
 * it after each finished transaction, and its time-out marks the run stalled and quits the loop.
 */
#include "cli/event_loop.h"

#include <QCoreApplication>

namespace tx::cli {
namespace {

// QCoreApplication keeps a reference to its argument count, so both live as long as the program.
int gAppArgc = 1;
char gAppName[] = "txcli";
char* gAppArgv[] = {gAppName, nullptr};

std::unique_ptr<QCoreApplication> ApplicationIfNone() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    return std::make_unique<QCoreApplication>(gAppArgc, gAppArgv);
}

}  // namespace

EventLoop::EventLoop(int watchdogMs) : app_(ApplicationIfNone()), watchdogMs_(watchdogMs) {
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, &loop_, [this] {
        stalled_ = true;
        loop_.quit();
    });
}

EventLoop::~EventLoop() = default;

void EventLoop::Alive() {
    // Outside Run the watchdog stays off, so a late Alive cannot start it.
    if (running_) watchdog_.start(watchdogMs_);
}

bool EventLoop::Run() {
    stalled_ = false;
    running_ = true;
    watchdog_.start(watchdogMs_);
    loop_.exec();
    watchdog_.stop();
    running_ = false;
    return !stalled_;
}

void LoopPump::Pass(int ms) {
    // Waits for a fixed time on a nested loop, so port events are still delivered meanwhile.
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

}  // namespace tx::cli
