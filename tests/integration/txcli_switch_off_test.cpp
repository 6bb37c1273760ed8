// txcli monitor and record against a controller that answers only after the time-out, and against a slave
// whose answers never fit the requests (it answers from another address): each is switched off with its
// reason on standard error in bounded time, and a late answer is never taken by a request sent after the
// one it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_texts.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

constexpr int kLateMs = 1100;  // just past the time-out of an ASCII request at 9600 baud
constexpr int kLimitMs = 25000;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The time of day of a trace line ("HH:MM:SS.mmm  ...") in milliseconds.
int Stamp(const std::string& line) {
    return ((std::stoi(line.substr(0, 2)) * 60 + std::stoi(line.substr(3, 2))) * 60 + std::stoi(line.substr(6, 2))) *
               1000 +
           std::stoi(line.substr(9, 3));
}

bool Taken(const std::string& line) {
    return line.ends_with("answer complete") || line.ends_with("late answer (after the time-out)");
}

// Every answer that a request took came at least the controller's lateness after the last request sent:
// none of them left before that request did.
void ExpectEveryAnswerTakenByItsOwnRequest(const std::string& trace) {
    int lastSent = -1;
    int taken = 0;
    for (const std::string& line : Lines(trace)) {
        if (line.size() < 18) continue;
        if (line.substr(12, 6) == "  TX  ") lastSent = Stamp(line);
        if (line.substr(12, 6) != "  RX  " || !Taken(line)) continue;
        ++taken;
        ASSERT_GE(lastSent, 0) << line;
        const int sinceSent = (Stamp(line) - lastSent + 86400000) % 86400000;
        EXPECT_GE(sinceSent, kLateMs - 100) << "an answer taken by a request sent after it:\n" << line;
    }
    EXPECT_GT(taken, 0) << trace;
}

// A model B, and a restricted model C whose lamp word, taken for its security word, once made the watching
// monitor write its lock register.
TEST(TxcliSwitchOff, MonitorSwitchesOffAControllerThatAnswersOnlyAfterTheTimeOutAndNeverWrites) {
    for (const char* device : {"addr=1,model=B", "addr=1,model=C,level=1,keys=7"}) {
        SCOPED_TRACE(device);
        testing::TxsimProcess sim({device}, {"--faults", "late=" + QString::number(kLateMs) + ":1"});
        ASSERT_TRUE(sim.Ok()) << sim.Errors();
        const CliResult run =
            RunTxcli({"--trace", "monitor", "--port", sim.DevicePath(), "--address", "1", "--passes", "5"}, kLimitMs);
        ASSERT_NE(run.Code, -1) << "did not end within " << kLimitMs << " ms";
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Err.find(std::string(msg::kDevicePrefix) + "1 (address 1) switched off: " +
                               msg::kAnswersAfterTimeout + "\n"),
                  std::string::npos)
            << run.Err;
        EXPECT_NE(run.Out.find("stopped after"), std::string::npos) << run.Out;
        ExpectEveryAnswerTakenByItsOwnRequest(run.Err);
        EXPECT_EQ(run.Err.find(":0106"), std::string::npos) << "the monitor only watches:\n" << run.Err;
    }
}

TEST(TxcliSwitchOff, MonitorSwitchesOffASlaveWhoseAnswersComeFromAnotherAddress) {
    for (const char* framing : {"ascii", "rtu"}) {
        SCOPED_TRACE(framing);
        const bool rtu = std::string(framing) == "rtu";
        testing::TxsimProcess sim({std::string("addr=1,model=B,framing=") + framing}, {"--faults", "address=2:1"});
        ASSERT_TRUE(sim.Ok()) << sim.Errors();
        std::vector<std::string> args = {"monitor", "--port", sim.DevicePath(), "--address", "1", "--passes", "1"};
        if (rtu) args.insert(args.end(), {"--rtu", "--data", "8"});
        const CliResult run = RunTxcli(args, kLimitMs);
        ASSERT_NE(run.Code, -1) << "did not end within " << kLimitMs << " ms";
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Err.find(std::string(msg::kDevicePrefix) + "1 (address 1) switched off: " +
                               msg::kAnswersDoNotFit + "\n"),
                  std::string::npos)
            << run.Err;
    }
}

TEST(TxcliSwitchOff, RecordDropsAControllerThatAnswersOnlyAfterTheTimeOut) {
    testing::TxsimProcess sim({"addr=1,model=B"}, {"--faults", "late=" + QString::number(kLateMs) + ":1"});
    ASSERT_TRUE(sim.Ok()) << sim.Errors();
    const CliResult run = RunTxcli(
        {"record", "--port", sim.DevicePath(), "--address", "1", "--interval", "0", "--samples", "5"}, kLimitMs);
    ASSERT_NE(run.Code, -1) << "did not end within " << kLimitMs << " ms";
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Err.find(std::string(msg::kDevicePrefix) + "1 (address 1) dropped: " + msg::kAnswersAfterTimeout),
              std::string::npos)
        << run.Err;
}

}  // namespace
}  // namespace tx
