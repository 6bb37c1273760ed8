// Serial device servers in raw TCP mode, on the loopback only: the monitor engine through the program's
// DevicePort against the simulated bus served over TCP, a connection refused and one dropped, and txcli's
// verbs (monitor, record, identify with --trace) against txsim --tcp.
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/qt/device_port.h"
#include "link/steady_clock.h"
#include "link/traffic_log.h"
#include "monitor/monitor_engine.h"
#include "support/recording_monitor_view.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "sim/tcp_bus_server.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

// A TCP port of the loopback on which nobody listens: taken from the system, then given back.
int ClosedPort() {
    // Listening on port 0 lets the system choose a free port; closing the server leaves a port
    // where connections are refused. Returns 0 if listening fails.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    const int port = server.serverPort();
    server.close();
    return port;
}

std::string Address(int port) { return "tcp://127.0.0.1:" + std::to_string(port); }

class MonitorOverTcp : public ::testing::Test {
protected:
    // Builds one model B controller at address 1 speaking RTU, served over TCP at 9600 bit/s on a
    // port the system chooses. The app's settings are set to RTU, 8 data bits and no parity to
    // match. The engine gets the traffic log, so tests can inspect the TX and RX lines.
    void SetUp() override {
        sim::DeviceSpec spec;
        std::string error;
        ASSERT_TRUE(sim::ParseDeviceSpec("addr=1,model=B,framing=rtu", spec, error)) << error;
        bus_.emplace(std::vector<sim::DeviceSpec>{spec}, kDefaultUnlockCode);
        ASSERT_TRUE(bus_->Start(error)) << error;
        server_.emplace(bus_->Bus(), 9600);
        ASSERT_TRUE(server_->Start(0, error)) << error;
        app_.CommSettings.IsRtu = true;
        app_.CommSettings.DataBits = 8;
        app_.CommSettings.ParityCode = 0;
        engine_.emplace(port_, clock_, app_, view_);
        engine_->ResetMonitor();
        engine_->SetTrafficSink(&log_);
        // All four slots point at address 1; only slot 0 is switched on by the tests.
        view_.Addresses = {1, 1, 1, 1};
    }
    // Stops polling before the engine is destroyed, while the port, view and log it uses still
    // exist.
    void TearDown() override {
        if (engine_) engine_->StopMonitor();
        engine_.reset();
    }
    // True once slot 0 has a PV/SV reading with PV text, that is, once an answer has come back
    // over TCP and been decoded.
    bool Decoded() {
        const auto& pvSv = view_.PvSv[0];
        return pvSv.has_value() && !pvSv->PvText.empty();
    }

    std::optional<sim::PtyServer> bus_;
    std::optional<sim::TcpBusServer> server_;
    DevicePort port_{nullptr};
    SystemClock clock_;
    AppState app_;
    RecordingMonitorView view_;
    TrafficLog log_;
    std::optional<MonitorEngine> engine_;
};

TEST_F(MonitorOverTcp, PollsThroughTheServerAndLosesTheConnectionAsAnUnpluggedAdapter) {
    port_.SetDevicePath(Address(server_->Port()));
    // Switching slot 0 on starts the monitor, and with it opens the port.
    engine_->ToggleSlot(0);
    ASSERT_TRUE(engine_->PortOpen()) << view_.PortError;
    EXPECT_TRUE(port_.IsTcp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decoded(); }, 20000));
    // The first two lines are the request to address 1 and its answer, each with its hex bytes.
    const std::vector<std::string> lines = log_.LinesFrom(0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("  TX  01 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("  RX  01 "), std::string::npos) << lines[1];

    // Stopping the server closes the connection; the engine must then mark the slot as
    // disconnected, close the port and leave an error text saying the server closed it.
    server_->Stop();  // the device server goes away
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SlotAt(engine_->State(), 0).Connected; }, 20000));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.ErrorText(), "Lost the connection to " + Address(server_->Port()) +
                                     ": the device server closed the connection");
}

TEST_F(MonitorOverTcp, ARefusedConnectionIsOneClearMessage) {
    const int closed = ClosedPort();
    ASSERT_NE(closed, 0);
    port_.SetDevicePath(Address(closed));
    engine_->ToggleSlot(0);
    EXPECT_FALSE(engine_->PortOpen());
    EXPECT_EQ(view_.PortError, "Cannot connect to " + Address(closed) +
                                   ": connection refused (is the device server on, and is this its TCP port?)");
    // A failed connection does not leave the port marked as taken.
    EXPECT_EQ(app_.PortOwner, kPortFree);
}

class TxcliOverTcp : public ::testing::Test {
protected:
    // One txsim process with two controllers serves the whole suite over TCP; with port 0 the
    // system chooses the port, and TcpAddress reports it.
    static void SetUpTestSuite() {
        sim_ = std::make_unique<testing::TxsimProcess>(
            std::vector<std::string>{"addr=1,model=B", "addr=2,model=C"}, QStringList{"--tcp", "0"});
    }
    static void TearDownTestSuite() { sim_.reset(); }
    void SetUp() override { ASSERT_TRUE(sim_->Ok()) << sim_->Errors(); }

    static std::unique_ptr<testing::TxsimProcess> sim_;
};

std::unique_ptr<testing::TxsimProcess> TxcliOverTcp::sim_;

TEST_F(TxcliOverTcp, MonitorRecordAndTracedIdentifyRunAsOnASerialPort) {
    const std::string& server = sim_->TcpAddress();
    ASSERT_TRUE(server.starts_with("tcp://127.0.0.1:")) << server;

    // Two passes over both addresses; the output must contain the second pass for address 1.
    const CliResult monitor = RunTxcli({"monitor", "--port", server, "--address", "1", "--address", "2", "--passes", "2"});
    EXPECT_EQ(monitor.Code, 0) << monitor.Err;
    EXPECT_NE(monitor.Out.find("pass 2  @1 B PV "), std::string::npos) << monitor.Out;

    const CliResult record = RunTxcli({"record", "--port", server, "--address", "1", "--address", "2", "--interval",
                                       "0", "--samples", "2"});
    EXPECT_EQ(record.Code, 0) << record.Err;
    // Interval 0 with 2 samples must give exactly two non-empty output lines.
    EXPECT_EQ(QString::fromStdString(record.Out).split('\n', Qt::SkipEmptyParts).size(), 2) << record.Out;

    // --trace goes before the verb and writes each frame to stderr.
    const CliResult identify = RunTxcli({"--trace", "identify", "--port", server, "--address", "2"});
    EXPECT_EQ(identify.Code, 0) << identify.Err;
    EXPECT_EQ(identify.Out.substr(0, 8), "model C\n");
    const QStringList trace = QString::fromStdString(identify.Err).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(trace.size(), 2) << identify.Err;  // the identification request and its answer come first
    // Each trace line is a millisecond timestamp, the direction, the bytes in hex and then the
    // same frame as quoted text; the received line ends with the link's verdict.
    const QRegularExpression sent(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3}  TX  3A 30 32 36 37 [0-9A-F ]+ 0D 0A  ":0267[0-9A-F]+\\r\\n"$)"));
    const QRegularExpression received(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3}  RX  3A [0-9A-F ]+  ":02[0-9A-F]+\\r\\n"  answer complete$)"));
    EXPECT_TRUE(sent.match(trace[0]).hasMatch()) << trace[0].toStdString();
    EXPECT_TRUE(received.match(trace[1]).hasMatch()) << trace[1].toStdString();
}

TEST_F(TxcliOverTcp, RefusedAndMalformedAddressesAreOneLine) {
    const int closed = ClosedPort();
    // A refused connection gives exit code 1 and a single line prefixed with the verb.
    const CliResult refused = RunTxcli({"read", "--port", Address(closed), "--address", "1", "0x4700"});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Err, "txcli read: Cannot connect to " + Address(closed) +
                               ": connection refused (is the device server on, and is this its TCP port?)\n");

    // An address without a TCP port is a usage error, exit code 2, and the message gives an
    // example of the full form.
    const CliResult malformed = RunTxcli({"read", "--port", "tcp://127.0.0.1", "--address", "1", "0x4700"});
    EXPECT_EQ(malformed.Code, 2);
    EXPECT_EQ(malformed.Err, "txcli read: --port: 'tcp://127.0.0.1': the TCP port is missing, for example "
                             "tcp://192.168.1.50:4001\n");
}

}  // namespace
}  // namespace tx
