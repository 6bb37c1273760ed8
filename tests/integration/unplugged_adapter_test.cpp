// The adapter vanishing in the middle of a transaction, for every txcli verb that uses a port: the
// other end of the pseudo-terminal closes as a request is outstanding, or txsim ends while a recording
// runs. Each verb ends promptly, says why in one line, and a recording keeps its samples.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "device/parameter_file.h"
#include "pty_pair.h"
#include "device/ramp_file.h"
#include "device/record_file.h"
#include "support/scratch_dir.h"
#include "txsim_process.h"

namespace tx {
namespace {

QStringList ArgsOf(std::vector<std::string> args, const std::string& port) {
    QStringList list;
    for (std::string& arg : args) list << QString::fromStdString(arg == "PORT" ? port : arg);
    return list;
}

struct Ended {
    bool Finished = false;
    int Code = -1;
    std::string Err;
    std::chrono::milliseconds After{0};
    std::chrono::milliseconds Cpu{0};  // processor time of the whole run
};

// Processor time of the children ended and waited for so far.
std::chrono::milliseconds ChildrenCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000); };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Waits for the end of a txcli started after every other child of this test has ended.
Ended AwaitEnd(QProcess& process) {
    const auto begin = std::chrono::steady_clock::now();
    const std::chrono::milliseconds cpuBefore = ChildrenCpu();
    Ended ended;
    ended.Finished = process.waitForFinished(12000);
    ended.After = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    ended.Cpu = ChildrenCpu() - cpuBefore;
    if (!ended.Finished) {
        process.kill();
        process.waitForFinished(5000);
        return ended;
    }
    ended.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ended.Err = process.readAllStandardError().toStdString();
    return ended;
}

// A run's processor time when nothing spins: about a twentieth of a second, several times that in the
// sanitizer build.
#ifdef __SANITIZE_ADDRESS__
constexpr int kQuietRunCpuMs = 1000;
#else
constexpr int kQuietRunCpuMs = 250;
#endif

void ExpectOneLineAboutTheLostPort(const Ended& ended, const std::string& what) {
    ASSERT_TRUE(ended.Finished) << what << ": still running 12 s after the port went";
    EXPECT_LT(ended.After.count(), 5000) << what;
    // A port left open on a hung-up device wakes the event loop without a pause until the time-out (about
    // half a second of processor time in a normal build).
    EXPECT_LT(ended.Cpu.count(), kQuietRunCpuMs) << what << ": busy while waiting";
    EXPECT_GT(ended.Code, 0) << what;
    // One line says it, the last (scan's progress lines may come before it).
    const std::size_t said = ended.Err.find("Lost the serial port");
    ASSERT_NE(said, std::string::npos) << what << ": " << ended.Err;
    EXPECT_EQ(ended.Err.find("Lost the serial port", said + 1), std::string::npos) << what << ": " << ended.Err;
    EXPECT_EQ(ended.Err.find('\n', said), ended.Err.size() - 1) << what << ": " << ended.Err;
}

TEST(UnpluggedAdapter, EveryVerbEndsWithOneLineWhenTheOtherEndClosesMidRequest) {
    test::ScratchDir dir;
    const std::string backup = dir.File("good.PAR");
    ParameterImage image;
    CompleteTrailer(image, 'B', 0x312);
    ASSERT_TRUE(WriteParameterFile(backup, image));
    const std::string table = dir.File("good.R$S");
    ASSERT_TRUE(WriteRampFile(table, RampSoakProgram{}));
    const std::vector<std::vector<std::string>> verbs = {
        {"read", "--port", "PORT", "--address", "1", "0x4700", "2"},
        {"write", "--port", "PORT", "--address", "1", "0x4701", "100"},
        {"identify", "--port", "PORT", "--address", "1"},
        {"backup", "--port", "PORT", "--address", "1", "--out", dir.File("lost.PAR")},
        {"restore", "--port", "PORT", "--address", "1", backup},
        {"ramp", "read", "--port", "PORT", "--address", "1", "--out", dir.File("lost.R$S")},
        {"ramp", "write", "--port", "PORT", "--address", "1", table},
        {"calibration", "--port", "PORT", "--address", "1"},
        {"key", "--port", "PORT", "--address", "1", "--level", "1", "--key", "1234"},
        {"monitor", "--port", "PORT", "--address", "1", "--passes", "5"},
        {"record", "--port", "PORT", "--address", "1", "--interval", "0", "--samples", "5"},
        {"scan", "--port", "PORT", "--address-range", "1-5"},
        {"set-protocol", "--port", "PORT", "--address", "1", "--new-address", "2"},
    };
    for (const std::vector<std::string>& verb : verbs) {
        testing::PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        // Only this process may hold the other end, or closing it would not end the line.
        ASSERT_EQ(::fcntl(pty.MasterFd(), F_SETFD, FD_CLOEXEC), 0);
        QProcess cli;
        cli.start(QStringLiteral(TXCLI_PATH), ArgsOf(verb, pty.SlavePath()));
        ASSERT_TRUE(cli.waitForStarted(5000));
        pollfd request{pty.MasterFd(), POLLIN, 0};
        ASSERT_EQ(::poll(&request, 1, 10000), 1) << verb[0] << " sent nothing";
        pty.CloseMaster();
        ExpectOneLineAboutTheLostPort(AwaitEnd(cli), verb[0] + " " + verb[1]);
        EXPECT_FALSE(std::filesystem::exists(dir.File("lost.PAR")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("lost.R$S")));
    }
}

// Whether the running txcli has printed at least `lines` lines on standard output.
bool PrintedLines(QProcess& cli, int lines) {
    std::string printed;
    while (std::count(printed.begin(), printed.end(), '\n') < lines && cli.state() == QProcess::Running) {
        if (cli.waitForReadyRead(5000)) printed += cli.readAllStandardOutput().toStdString();
    }
    return std::count(printed.begin(), printed.end(), '\n') >= lines;
}

TEST(UnpluggedAdapter, RecordingEndsWhenTxsimEndsAndTheRecordKeepsItsSamples) {
    test::ScratchDir dir;
    const std::string path = dir.File("kept.REC");
    testing::TxsimProcess sim({"addr=1", "addr=2"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    QProcess cli;
    cli.start(QStringLiteral(TXCLI_PATH), ArgsOf({"record", "--port", "PORT", "--address", "1", "--address", "2",
                                                  "--interval", "0", "--samples", "100000", "--out", path},
                                                 sim.DevicePath()));
    ASSERT_TRUE(cli.waitForStarted(5000));
    ASSERT_TRUE(PrintedLines(cli, 3)) << cli.readAllStandardError().toStdString();
    sim.Stop();
    ExpectOneLineAboutTheLostPort(AwaitEnd(cli), "record");
    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_GE(reader.RecordTotal(), 3);
    EXPECT_EQ((std::filesystem::file_size(path) - kRecordHeaderSize) % kRecordSize, 0u);
}

// The monitor polls without a pause, so txsim goes while a request is outstanding or just before one; a
// recording with a long interval sends nothing while it goes.
TEST(UnpluggedAdapter, VerbsThatRunOnEndWhenTxsimEnds) {
    const std::vector<std::vector<std::string>> verbs = {
        {"monitor", "--port", "PORT", "--address", "1", "--passes", "100000"},
        {"record", "--port", "PORT", "--address", "1", "--interval", "30", "--samples", "5"},
    };
    for (const std::vector<std::string>& verb : verbs) {
        testing::TxsimProcess sim({"addr=1"});
        ASSERT_TRUE(sim.Ok()) << sim.Errors();
        QProcess cli;
        cli.start(QStringLiteral(TXCLI_PATH), ArgsOf(verb, sim.DevicePath()));
        ASSERT_TRUE(cli.waitForStarted(5000));
        ASSERT_TRUE(PrintedLines(cli, 1)) << cli.readAllStandardError().toStdString();
        sim.Stop();
        ExpectOneLineAboutTheLostPort(AwaitEnd(cli), verb[0]);
    }
}

}  // namespace
}  // namespace tx
