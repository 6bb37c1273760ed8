// txcli on a line that others use too: a one-shot verb after a client killed with its request on the
// wire, and a watching monitor while another master changes a model C device's security level.
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

// A client killed while its request was on the wire leaves the answer on its way (the controller takes
// 600 ms, so it surely comes after the next client's start); the next verb once took it as its own and
// failed, and its own answer then spoilt the verb after it.
TEST(TxcliSharedLine, IdentifyAfterAKilledMonitorSucceedsAtTheFirstCall) {
    testing::TxsimProcess sim({"addr=1,model=B,delay=600"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    const QString port = QString::fromStdString(sim.DevicePath());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess monitor;
        monitor.start(QStringLiteral(TXCLI_PATH), {"monitor", "--port", port, "--address", "1", "--passes", "1000"});
        ASSERT_TRUE(monitor.waitForStarted(5000));
        QThread::msleep(450 + 150 * round);  // each round kills it at another point of its request
        ::kill(static_cast<pid_t>(monitor.processId()), SIGKILL);
        ASSERT_TRUE(monitor.waitForFinished(5000));

        const CliResult identify = RunTxcli({"--trace", "identify", "--port", sim.DevicePath(), "--address", "1"});
        EXPECT_EQ(identify.Code, 0) << identify.Err;
        EXPECT_EQ(identify.Out.rfind("model B", 0), 0u) << identify.Out;
    }
}

// A technician (here a second client through the serial device server) unlocks a restricted model C while
// txcli monitor watches it: the monitor shows the change and writes nothing, ever.
TEST(TxcliSharedLine, AWatchingMonitorNeverUndoesAnotherMastersUnlock) {
    testing::TxsimProcess sim({"addr=1,model=C,level=1,keys=7"}, {"--tcp", "0"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    QProcess monitor;
    monitor.start(QStringLiteral(TXCLI_PATH), {"--trace", "monitor", "--port", QString::fromStdString(sim.DevicePath()),
                                               "--address", "1", "--passes", "1000000"});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    std::string printed;
    while (LineCount(printed) < 3 && monitor.state() == QProcess::Running) {
        if (monitor.waitForReadyRead(5000)) printed += monitor.readAllStandardOutput().toStdString();
    }
    ASSERT_GE(LineCount(printed), 3) << monitor.readAllStandardError().toStdString();

    // Level 1's key into 0x106B: Unlock All.
    const CliResult unlock = RunTxcli({"write", "--port", sim.TcpAddress(), "--address", "1", "0x106B", "0x1111"});
    ASSERT_EQ(unlock.Code, 0) << unlock.Err;
    // A second of passes after the unlock, each with its read of the security word; then it is stopped.
    ASSERT_EQ(monitor.state(), QProcess::Running);
    EXPECT_FALSE(monitor.waitForFinished(1000));
    monitor.terminate();
    ASSERT_TRUE(monitor.waitForFinished(5000));
    const std::string trace = monitor.readAllStandardError().toStdString();
    std::istringstream lines(trace);
    int sent = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("  TX  ") == std::string::npos) continue;
        ++sent;
        EXPECT_EQ(line.find("\":0106"), std::string::npos) << "a write: " << line;
    }
    EXPECT_GT(sent, 30);

    const CliResult state = RunTxcli({"read", "--port", sim.DevicePath(), "--address", "1", "0x4751", "1"});
    ASSERT_EQ(state.Code, 0) << state.Err;
    EXPECT_NE(state.Out.find("(0x0047)"), std::string::npos) << "Unlock All, keys 1 to 3: " << state.Out;
}

}  // namespace
}  // namespace tx
