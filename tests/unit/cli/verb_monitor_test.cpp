// txcli monitor: argument errors before any port is touched, a port that cannot be opened, and the
// pass lines built from the engine's transactions on a scripted line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/monitor_console.h"
#include "cli/verb_registry.h"
#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"
#include "unit/cli/cli_run.h"

namespace tx::cli {
namespace {

int RunMonitorVerb(const std::vector<std::string>& args, std::string* err = nullptr) {
    const CliRun run = TxcliVerb("monitor", args);
    if (err != nullptr) *err = run.Err;
    return run.Code;
}

TEST(CliMonitorVerb, BadArgumentsGiveCodeTwo) {
    const std::string port = "/dev/txcli-test-no-such-port";
    const std::vector<std::vector<std::string>> cases = {
        {"--address", "1", "--passes", "2"},                            // no --port
        {"--port", port, "--passes", "2"},                              // no --address
        {"--port", port, "--address", "1"},                             // no --passes
        {"--port", port, "--address", "1", "--passes", "0"},
        {"--port", port, "--address", "248", "--passes", "1"},
        {"--port", port, "--address", "1", "--passes", "1", "--passes", "2"},
        {"--port", port, "--address", "1", "--address", "2", "--address", "3", "--address", "4", "--address", "5",
         "--passes", "1"},
        {"--port", port, "--address", "1", "--passes", "1", "extra"},
        {"--port", port, "--address", "1", "--passes"},
    };
    for (const auto& args : cases) {
        std::string err;
        EXPECT_EQ(RunMonitorVerb(args, &err), kExitUsage) << args.back();
        EXPECT_FALSE(err.empty());
    }
}

TEST(CliMonitorVerb, PortThatCannotBeOpenedGivesCodeOne) {
    std::string err;
    EXPECT_EQ(RunMonitorVerb({"--port", "/dev/txcli-test-no-such-port", "--address", "1", "--passes", "1"}, &err),
              kExitFailure);
    EXPECT_NE(err.find("txcli-test-no-such-port"), std::string::npos) << err;
}

// The engine on a scripted line answered by simulated controllers, counted into passes.
class PassLines : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& specs, std::array<int, kSlotCount> addresses, int slots) {
        std::vector<sim::DeviceSpec> devices;
        for (const std::string& text : specs) {
            sim::DeviceSpec spec;
            std::string error;
            EXPECT_TRUE(sim::ParseDeviceSpec(text, spec, error)) << error;
            devices.push_back(spec);
        }
        bus_ = std::make_unique<sim::SimBus>(devices, kDefaultUnlockCode, clock_);
        port_.SetResponder([this](const Bytes& request) {
            Bytes all;
            for (const auto& a : bus_->Feed(request.data(), static_cast<int>(request.size()), 9600)) {
                all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
            }
            return all;
        });
        view_ = std::make_unique<ConsoleMonitorView>(addresses);
        counter_ = std::make_unique<PassCounter>(*view_, slots);
        engine_ = std::make_unique<MonitorEngine>(port_, clock_, app_, *view_);
        engine_->SetTransactionObserver([this](const TransactionReport& report) {
            if (counter_->Take(report, engine_->State())) lines_.push_back(counter_->Line());
        });
        engine_->ResetMonitor();
        for (int slot = 0; slot < slots; ++slot) engine_->ToggleSlot(slot);
    }
    void RunPasses(std::size_t passes) {
        for (int guard = 0; guard < 2000 && lines_.size() < passes; ++guard) port_.Step();
    }

    ScriptedComPort port_;
    ManualClock clock_;
    AppState app_;
    std::unique_ptr<sim::SimBus> bus_;
    std::unique_ptr<ConsoleMonitorView> view_;
    std::unique_ptr<PassCounter> counter_;
    std::unique_ptr<MonitorEngine> engine_;
    std::vector<std::string> lines_;
};

TEST_F(PassLines, OneLinePerPassWithModelPvAndSv) {
    Start({"addr=1,model=B", "addr=2,model=C"}, {1, 2, 1, 1}, 2);
    RunPasses(3);
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_EQ(lines_[0], "pass 1  @1 B PV 25.0 SV 100.0  @2 C PV 25.0 SV 100.0");
    EXPECT_EQ(lines_[2].rfind("pass 3  @1 B PV ", 0), 0u) << lines_[2];
    EXPECT_TRUE(counter_->Good());
}

TEST_F(PassLines, SilentControllerIsReportedAndTheLineIsNotGood) {
    Start({"addr=1,model=B"}, {1, 4, 1, 1}, 2);
    RunPasses(2);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "pass 1  @1 B PV 25.0 SV 100.0  @4 off  ! @4 Received data time out error (x4)");
    EXPECT_EQ(lines_[1], "pass 2  @1 B PV 25.0 SV 100.0  @4 off");
    EXPECT_FALSE(counter_->Good()) << "a slot that went off is not a good answer";
}

}  // namespace
}  // namespace tx::cli
