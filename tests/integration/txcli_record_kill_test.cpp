// txcli record --out killed with SIGKILL in the middle of a recording: the record file keeps every sample
// whose line was printed (at most the sample after the last line is missing or present) and still replays.
// And any verb ended by a signal in the middle of its requests leaves a line that the next client opens.
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "device/record_file.h"
#include "recorder/recorder_chart.h"
#include "support/scratch_dir.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string LineOf(const RecordSample& sample) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", sample.Time[0], sample.Time[1], sample.Time[2]);
    return std::string(time) + "  " + ValueBoxText(sample.Values[0]) + "  " + ValueBoxText(sample.Values[1]);
}

TEST(TxcliRecordKill, KilledRecordingKeepsEveryCompletedSample) {
    testing::TxsimProcess sim({"addr=1", "addr=2"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    test::ScratchDir dir;
    const std::string path = dir.File("killed.REC");
    QProcess record;
    record.start(QStringLiteral(TXCLI_PATH), {"record", "--port", QString::fromStdString(sim.DevicePath()), "--address",
                                              "1", "--address", "2", "--interval", "0", "--samples", "100000",
                                              "--out", QString::fromStdString(path)});
    ASSERT_TRUE(record.waitForStarted(5000));
    std::string printed;
    while (LinesOf(printed).size() < 5 && record.state() == QProcess::Running) {
        if (record.waitForReadyRead(5000)) printed += record.readAllStandardOutput().toStdString();
    }
    ASSERT_GE(LinesOf(printed).size(), 5u) << record.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(record.processId()), SIGKILL);
    ASSERT_TRUE(record.waitForFinished(5000));
    EXPECT_EQ(record.exitStatus(), QProcess::CrashExit);
    printed += record.readAllStandardOutput().toStdString();
    const std::vector<std::string> lines = LinesOf(printed);

    const auto size = std::filesystem::file_size(path);
    EXPECT_EQ((size - kRecordHeaderSize) % kRecordSize, 0u) << "no partial record";
    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Header().Addresses, (std::array<std::uint8_t, kRecorderChannels>{1, 2}));
    EXPECT_EQ(reader.Header().SampleTime, 0);
    const std::int64_t n = reader.RecordTotal();
    EXPECT_GE(n, static_cast<std::int64_t>(lines.size()));
    EXPECT_LE(n, static_cast<std::int64_t>(lines.size()) + 1);
    std::vector<RecordSample> samples;
    ASSERT_TRUE(reader.Read(0, n, samples));
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(LineOf(samples[k]), lines[k]) << "sample " << k;
}

// Ctrl+C, a polite kill or SIGKILL in the middle of a request: the killed client never restores the line
// (its settings, its exclusive use), and the next txcli at the default 7E1 once failed to open it with
// "Invalid argument" until the line was reset by hand.
TEST(TxcliRecordKill, AnyVerbEndedByASignalLeavesALineTheNextOneOpens) {
    testing::TxsimProcess sim({"addr=1"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    const QString port = QString::fromStdString(sim.DevicePath());
    const std::vector<QStringList> verbs = {
        {"monitor", "--port", port, "--address", "1", "--passes", "100000"},
        {"record", "--port", port, "--address", "1", "--interval", "0", "--samples", "100000"},
    };
    for (const QStringList& verb : verbs) {
        for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
            SCOPED_TRACE(verb.front().toStdString() + " ended by signal " + std::to_string(signal));
            QProcess client;
            client.start(QStringLiteral(TXCLI_PATH), verb);
            ASSERT_TRUE(client.waitForStarted(5000));
            std::string printed;
            while (LinesOf(printed).size() < 2 && client.state() == QProcess::Running) {
                if (client.waitForReadyRead(5000)) printed += client.readAllStandardOutput().toStdString();
            }
            ASSERT_GE(LinesOf(printed).size(), 2u) << client.readAllStandardError().toStdString();
            ::kill(static_cast<pid_t>(client.processId()), signal);
            ASSERT_TRUE(client.waitForFinished(5000));

            const CliResult next = RunTxcli({"identify", "--port", sim.DevicePath(), "--address", "1"});
            EXPECT_EQ(next.Code, 0) << next.Err;
            EXPECT_EQ(next.Out.rfind("model B", 0), 0u) << next.Out;
        }
    }
}

}  // namespace
}  // namespace tx
