// txsim: simulated controllers on a pseudo-terminal. Prints the device path once it is served.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "core/printable_text.h"
#include "core/program_version.h"
#include "sim/pty_server.h"
#include "sim/tcp_bus_server.h"
#include "sim/txsim_options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Only a lone --version is handled here. Next to other arguments, the parser rejects it as
    // unknown.
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs(tx::VersionLine("txsim").c_str(), stdout);
        return 0;
    }
    tx::sim::TxsimOptions options;
    std::string error;
    if (!tx::sim::ParseTxsimArguments(args, options, error)) {
        std::fprintf(stderr, "txsim: %s\n", tx::PrintableText(error, tx::kMessageLineLimit).c_str());
        // Exit code 2 means a bad command line, 1 a failure at run time.
        return 2;
    }
    if (options.Help) {
        std::fputs(tx::sim::kTxsimUsage, stdout);
        return 0;
    }
    // Block the stop signals in every thread and take them here, so that the server stops cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before any server thread starts, so those threads inherit it and the signals
    // wait for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writes to a closed socket or pty then fail with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.ExitWithParent) {
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) return 0;  // the parent ended before we asked to follow it
    }

    tx::sim::PtyServer server(options.Devices, options.UnlockCode, options.LinkPath);
    server.SetWireTime(options.WireTime);
    server.SetEcho(options.Echo);
    std::FILE* faultLog = stderr;
    if (!options.FaultLogPath.empty()) {
        faultLog = std::fopen(options.FaultLogPath.c_str(), "w");
        if (faultLog == nullptr) {
            std::fprintf(stderr, "txsim: cannot write the fault log %s\n",
                         tx::PrintableText(options.FaultLogPath, tx::kMessageLineLimit).c_str());
            return 1;
        }
    }
    if (options.Faults.Any()) server.SetFaults(options.Faults, faultLog);
    if (!server.Start(error)) {
        std::fprintf(stderr, "txsim: %s\n", tx::PrintableText(error, tx::kMessageLineLimit).c_str());
        return 1;
    }
    std::printf("%s\n", server.SlavePath().c_str());
    // front() is valid because the parser demands a device unless --help was given, and --help has
    // already returned.
    tx::sim::TcpBusServer tcpServer(server.Bus(), options.Devices.front().Line.BaudRate);
    if (options.TcpPort >= 0) {
        if (!tcpServer.Start(options.TcpPort, error)) {
            std::fprintf(stderr, "txsim: %s\n", tx::PrintableText(error, tx::kMessageLineLimit).c_str());
            return 1;
        }
        std::printf("tcp://127.0.0.1:%d\n", tcpServer.Port());
    }
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM. The TCP server is stopped first, before
    // the pty server whose bus it feeds.
    sigwait(&stopSignals, &received);
    tcpServer.Stop();
    server.Stop();
    if (faultLog != stderr) std::fclose(faultLog);
    return 0;
}
