#include "app/qt/quit_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>

namespace tx {

namespace {

int wakeFds[2] = {-1, -1};
std::atomic<int> caughtSignal{0};

// Only async-signal-safe work in the handlers.
void EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnGraceOver(int) {
    if (const int signal = caughtSignal.load(); signal != 0) EndBySignal(signal);
}

void OnSignal(int signal) {
    int none = 0;
    if (!caughtSignal.compare_exchange_strong(none, signal)) {
        EndBySignal(signal);  // asked again: the first one has not ended the program
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    ::alarm(kSignalGraceSeconds);
}

}  // namespace

void CatchTerminationSignals() {
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnGraceOver;
    ::sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = OnSignal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void QuitOnTerminationSignals(QObject* parent) {
    CatchTerminationSignals();
    if (wakeFds[1] < 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(wakeFds[1], &byte, 1);
        // exit(), not quit(): quit() first asks the windows, and the protocol dialog refuses to be closed.
        QCoreApplication::exit(0);  // leaves every event loop, modal ones included
    });
}

}  // namespace tx
