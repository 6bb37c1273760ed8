// txutil as the operator starts it: a named pipe where its settings files belong never holds it up, and
// Ctrl+C or a kill ends it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace tx {
namespace {

// True once the process has its own handler for the signal (Linux lists caught signals in /proc).
bool Catches(qint64 pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U;
    }
    return false;
}

struct SignalCase {
    const char* PipeName;  // the file that is a named pipe
    int Signal;
    const char* Warning;  // expected on stderr, or ""
};

class TxutilSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TxutilSignalTest, NamedPipeDoesNotHoldItAndTheSignalEndsIt) {
    test::ScratchDir dir;
    const std::string pipe = dir.File(GetParam().PipeName);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    QProcess txutil;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    txutil.setProcessEnvironment(environment);
    txutil.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    txutil.start(QStringLiteral(TXUTIL_PATH), {});
    ASSERT_TRUE(txutil.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(txutil.processId(), GetParam().Signal); }, 10000));

    ::kill(static_cast<pid_t>(txutil.processId()), GetParam().Signal);
    const bool ended = txutil.waitForFinished(10000);
    if (!ended) {
        txutil.kill();
        txutil.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "still running after the signal";
    EXPECT_EQ(txutil.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(txutil.exitCode(), 0);
    const std::string errors = txutil.readAllStandardError().toStdString();
    EXPECT_NE(errors.find(GetParam().Warning), std::string::npos) << errors;

    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Files, TxutilSignalTest,
    testing::Values(SignalCase{"SETTX.$$$", SIGTERM, ""},
                    SignalCase{"txutil.ini", SIGINT,
                               "txutil: txutil.ini: is not a regular file; the built-in settings are used\n"}));

}  // namespace
}  // namespace tx
