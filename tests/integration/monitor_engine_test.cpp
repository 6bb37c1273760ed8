// The monitor engine on the program's real serial port (QtComPort, system clock) against simulated
// controllers served on a pseudo-terminal, and txcli monitor on the same kind of line.
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/monitor_engine.h"
#include "support/recording_monitor_view.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"

namespace tx {
namespace {

std::vector<sim::DeviceSpec> Devices(const std::vector<std::string>& texts) {
    std::vector<sim::DeviceSpec> devices;
    for (const std::string& text : texts) {
        sim::DeviceSpec spec;
        std::string error;
        EXPECT_TRUE(sim::ParseDeviceSpec(text, spec, error)) << error;
        devices.push_back(spec);
    }
    return devices;
}

// Parameterised on one bool, read by SetUp through GetParam: true runs every test of the suite
// with RTU framing, false with ASCII.
class MonitorEngineOnPty : public ::testing::TestWithParam<bool> {
protected:
    // Controllers of model B at address 1 and model C at address 2, in the framing under test.
    void SetUp() override {
        rtu_ = GetParam();
        const std::string framing = rtu_ ? ",framing=rtu" : ",framing=ascii";
        // The two controllers are given the framing under test, and the server must start before
        // its device path is handed to the port.
        server_.emplace(Devices({"addr=1,model=B" + framing, "addr=2,model=C" + framing}), kDefaultUnlockCode);
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        port_.SetDevicePath(server_->DevicePath());
        // The line settings follow the framing at 9600 baud: RTU takes 8 data bits and parity code
        // 0, ASCII 7 and parity code 1.
        app_.CommSettings.BaudRate = 9600;
        app_.CommSettings.IsRtu = rtu_;
        app_.CommSettings.DataBits = rtu_ ? 8 : 7;
        app_.CommSettings.ParityCode = rtu_ ? 0 : 1;
        // The engine is emplaced only after the port path and the comm settings are filled in.
        // ResetMonitor runs before the view's addresses are set, so slots 0 and 1 are asked at
        // addresses 1 and 2, and the two other slots at address 1.
        engine_.emplace(port_, clock_, app_, view_);
        engine_->ResetMonitor();
        view_.Addresses = {1, 2, 1, 1};
    }
    // Monitoring stops and the engine is destroyed before the server it talks to is stopped. Each
    // step checks for presence, so a SetUp that failed early still tears down.
    void TearDown() override {
        if (engine_) engine_->StopMonitor();
        engine_.reset();
        if (server_) server_->Stop();
    }

    const DeviceSlot& Slot(int slot) { return SlotAt(engine_->State(), slot); }
    // A slot counts as decoded only when the view holds a PV/SV entry with non-empty PV text and
    // the engine's state reports a known model for that slot. A reply that has arrived but whose
    // model is not yet identified does not pass.
    bool Decoded(int slot) {
        const auto& pvSv = view_.PvSv[static_cast<std::size_t>(slot)];
        return pvSv.has_value() && !pvSv->PvText.empty() && IsKnownModel(Slot(slot).Model);
    }

    bool rtu_ = false;
    std::optional<sim::PtyServer> server_;
    QtComPort port_{nullptr};
    SystemClock clock_;
    AppState app_;
    RecordingMonitorView view_;
    std::optional<MonitorEngine> engine_;
};

// Toggling slots on opens the port and hands it to the monitor. Stopping gives it back, which the
// owner checks before and after show.
TEST_P(MonitorEngineOnPty, TwoSlotsAreIdentifiedAndTheirValuesDecoded) {
    engine_->ToggleSlot(0);
    engine_->ToggleSlot(1);
    ASSERT_TRUE(engine_->PortOpen()) << port_.ErrorText();
    EXPECT_EQ(app_.PortOwner, kPortMonitor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decoded(0) && Decoded(1); }, 20000));
    EXPECT_EQ(Slot(0).Model, kModelB);
    EXPECT_EQ(Slot(1).Model, kModelC);
    EXPECT_EQ(view_.PvSv[0]->SvText, "100.0");
    EXPECT_EQ(view_.PvSv[1]->SvText, "100.0");
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_EQ(Slot(1).ErrorCount, 0u);
    engine_->StopMonitor();
    EXPECT_EQ(app_.PortOwner, kPortFree);
}

// The name generator gives each instance a readable suffix, Rtu or Ascii, in place of the
// parameter's index.
INSTANTIATE_TEST_SUITE_P(Framing, MonitorEngineOnPty, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Rtu" : "Ascii"); });

// This subclass exists so that the test below is instantiated for RTU framing only.
class MonitorEngineOnRtuPty : public MonitorEngineOnPty {};

TEST_P(MonitorEngineOnRtuPty, DeviceThatStopsAnsweringIsSwitchedOffWhileTheOtherGoesOn) {
    engine_->ToggleSlot(0);
    engine_->ToggleSlot(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decoded(0) && Decoded(1); }, 10000));
    // The controller at address 2 moves to address 9: nothing answers address 2 any more.
    server_->Bus().WithController(1, [](sim::ControllerModel& c) {
        sim::LineSettings line = c.Line();
        line.Address = 9;
        c.SetLine(line);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Slot(1).Connected; }, 10000));
    // After four errors the slot is marked not connected and is switched off in the view, and the
    // view's error line shows the time-out text.
    EXPECT_EQ(Slot(1).ErrorCount, 4u);
    EXPECT_FALSE(view_.SlotOn[1]);
    EXPECT_EQ(view_.ErrorLine, "Received data time out error");
    // The other slot must keep being polled, at least 10 more executions within 5 s, with no
    // errors and the port still open.
    const std::uint32_t before = Slot(0).ExecCount;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Slot(0).ExecCount >= before + 10; }, 5000));
    EXPECT_TRUE(Slot(0).Connected);
    EXPECT_EQ(Slot(0).ErrorCount, 0u);
    EXPECT_TRUE(engine_->PortOpen());
}

INSTANTIATE_TEST_SUITE_P(Framing, MonitorEngineOnRtuPty, ::testing::Values(true),
                         [](const auto&) { return std::string("Rtu"); });

// Runs the built txcli binary. Two passes must give exactly two non-empty output lines, the second
// showing address 2's SV after address 1's values.
TEST(TxcliMonitor, PrintsOneLinePerPassAndExitsZeroWhenAllAnswered) {
    sim::PtyServer server(Devices({"addr=1,model=B,framing=rtu", "addr=2,model=C,framing=rtu"}), kDefaultUnlockCode);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    QProcess txcli;
    txcli.start(TXCLI_PATH, {"monitor", "--port", QString::fromStdString(server.DevicePath()), "--rtu", "--data", "8",
                             "--parity", "none", "--address", "1", "--address", "2", "--passes", "2"});
    ASSERT_TRUE(txcli.waitForFinished(20000));
    const QString out = QString::fromUtf8(txcli.readAllStandardOutput());
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("pass 1  @1 B PV ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(" SV 100.0  @2 C PV ")) << lines[1].toStdString();
    EXPECT_EQ(txcli.exitCode(), 0) << txcli.readAllStandardError().toStdString();
    server.Stop();
}

// Only address 1 is simulated, so address 3 never answers. Its line reports it off with the
// time-out error counted 4 times, and the exit code is 1.
TEST(TxcliMonitor, ExitsOneWhenAControllerIsMissing) {
    sim::PtyServer server(Devices({"addr=1,model=B,framing=rtu"}), kDefaultUnlockCode);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    QProcess txcli;
    txcli.start(TXCLI_PATH, {"monitor", "--port", QString::fromStdString(server.DevicePath()), "--rtu", "--address",
                             "1", "--address", "3", "--passes", "2"});
    ASSERT_TRUE(txcli.waitForFinished(20000));
    const QString out = QString::fromUtf8(txcli.readAllStandardOutput());
    EXPECT_TRUE(out.contains("@3 off  ! @3 Received data time out error (x4)")) << out.toStdString();
    EXPECT_EQ(txcli.exitCode(), 1);
    server.Stop();
}

}  // namespace
}  // namespace tx
