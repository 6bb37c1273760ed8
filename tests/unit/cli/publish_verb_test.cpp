// txcli publish: its arguments, refused before any port or broker is touched, the states it builds from
// the monitor's view, and the set values it writes through the panel's checked write on a scripted line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/publish_view.h"
#include "cli/sv_write_bridge.h"
#include "cli/verb_registry.h"
#include "core/app_state.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "parameters/parameter_editor.h"
#include "parameters/parameter_hooks.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"
#include "support/scratch_dir.h"
#include "unit/cli/cli_run.h"

namespace tx::cli {
namespace {

int RunPublishVerb(const std::vector<std::string>& args, std::string* err = nullptr) {
    const CliRun run = TxcliVerb("publish", args);
    if (err != nullptr) *err = run.Err;
    return run.Code;
}

TEST(CliPublishVerb, CredentialsOnTheCommandLineAndBadArgumentsGiveCodeTwo) {
    const std::string port = "/dev/txcli-test-no-such-port";
    const std::vector<std::vector<std::string>> cases = {
        {"--port", port, "--address", "1", "--password", "secret"},
        {"--port", port, "--address", "1", "--user", "u"},
        {"--port", port, "--address", "1", "--cafile", "/etc/ca.pem"},
        {"--port", port},
        {"--port", port, "--address", "1", "--address", "1"},
        {"--port", port, "--address", "1", "--allow-writes", "2"},
        {"--port", port, "--address", "1", "--allow-writes", "1-"},
        {"--port", port, "--address", "1", "--prefix", "a/#"},
        {"--port", port, "--address", "1", "--every", "0"},
        {"--port", port, "--address", "1", "--backlog", "0"},
        {"--port", port, "--address", "1", "--broker", ":1883"},
        {"--port", port, "--address", "1", "--broker", "h:70000"},
        {"--port", port, "--address", "1", "--every", "1", "--every", "2"},
        {"--port", port, "--address", "1", "--deadband", "-1"},
        {"--port", port, "--address", "1", "--deadband", "0.5x"},
        {"--port", port, "--address", "1", "--client-id", "a b"},
        {"--port", port, "--address", "1", "--discovery", "ha/#"},
    };
    for (const auto& args : cases) {
        std::string err;
        EXPECT_EQ(RunPublishVerb(args, &err), kExitUsage) << args.back();
        EXPECT_FALSE(err.empty()) << args.back();
    }
}

// A file that cannot be read gives code one; a mistake in it code two, on which the service does not start
// again and again.
TEST(CliPublishVerb, ConfigurationFileThatCannotBeReadGivesCodeOneAMistakeInItCodeTwo) {
    test::ScratchDir dir;
    const std::string path = dir.File("publish.conf");
    test::ScratchDir::Write(path, "port = /dev/x\npassword\n");
    ::chmod(path.c_str(), 0600);
    std::string err;
    EXPECT_EQ(RunPublishVerb({"--config", path}, &err), kExitUsage);
    EXPECT_NE(err.find(path + ": line 2: no '='"), std::string::npos) << err;
    EXPECT_EQ(RunPublishVerb({"--config", dir.File("missing.conf")}, &err), kExitFailure);
    // A wrong value names its line; the command line overrides the file's option, wrong or not.
    test::ScratchDir::Write(path, "port = /dev/txcli-test-no-such-port\naddress = 1\nevery = 0  # too often\n");
    EXPECT_EQ(RunPublishVerb({"--config", path}, &err), kExitUsage);
    EXPECT_NE(err.find(path + ": line 3: --every: '0' is out of range"), std::string::npos) << err;
    EXPECT_EQ(RunPublishVerb({"--config", path, "--every", "6"}, &err), kExitFailure);
    EXPECT_EQ(err.find("every"), std::string::npos) << err;
    EXPECT_NE(err.find("txcli-test-no-such-port"), std::string::npos) << err;
}

// As a service the secrets come as systemd's credentials: one also in the file, or a key without its
// certificate, is a mistake in the set-up (code two).
TEST(CliPublishVerb, ServiceCredentialsAreTakenWithTheFilesRules) {
    test::ScratchDir dir;
    const std::string path = dir.File("publish.conf");
    test::ScratchDir::Write(path, "port = /dev/x\naddress = 1\nuser = u\npassword = p\ncafile = /ca.pem\n");
    ::chmod(path.c_str(), 0600);
    test::ScratchDir credentials;
    test::ScratchDir::Write(credentials.File("password"), "other\n");
    test::ScratchDir::Write(credentials.File("keyfile"), "-----BEGIN PRIVATE KEY-----\n");
    ::setenv("CREDENTIALS_DIRECTORY", credentials.Path().c_str(), 1);
    std::string err;
    EXPECT_EQ(RunPublishVerb({"--config", path}, &err), kExitUsage);
    EXPECT_NE(err.find("password is given both in the file and as a service credential"), std::string::npos) << err;
    test::ScratchDir::Write(path, "port = /dev/x\naddress = 1\nuser = u\ncafile = /ca.pem\n");
    EXPECT_EQ(RunPublishVerb({"--config", path}, &err), kExitUsage);
    EXPECT_NE(err.find("certfile and keyfile go together"), std::string::npos) << err;
    ::unsetenv("CREDENTIALS_DIRECTORY");
}

// The monitor engine on a scripted line of simulated controllers, with the parameter editor attached as in
// the publisher, and the bridge that takes set values.
class SetValues : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& specs) {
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
        engine_ = std::make_unique<MonitorEngine>(port_, clock_, app_, view_);
        editor_ = std::make_unique<ParameterEditor>(*engine_, engine_->State(), view_);
        hooks_ = std::make_unique<ParameterHooks>(*editor_);
        engine_->SetEditorHooks(hooks_.get());
        bridge_ = std::make_unique<SvWriteBridge>(
            *engine_, *editor_, view_,
            [this](int address, const std::string& request, bool ok, const std::string& reason) {
                results_.push_back(std::to_string(address) + " " + request + " " + (ok ? "ok" : reason));
            });
        engine_->SetTransactionObserver([this](const TransactionReport& report) { reports_.push_back(report); });
        engine_->ResetMonitor();
        for (int slot = 0; slot < static_cast<int>(specs.size()); ++slot) engine_->ToggleSlot(slot);
        Run(300);
    }
    // Steps the line; the bridge hears of each transaction after the engine has chosen its next request.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            port_.Step();
            for (const TransactionReport& report : reports_) bridge_->Transaction(report);
            reports_.clear();
        }
    }
    int SvRaw(int slot) { return SlotAt(engine_->State(), slot).SvRaw; }

    ScriptedComPort port_;
    ManualClock clock_;
    AppState app_;
    PublishMonitorView view_{{1, 2, 1, 1}};
    std::unique_ptr<sim::SimBus> bus_;
    std::unique_ptr<MonitorEngine> engine_;
    std::unique_ptr<ParameterEditor> editor_;
    std::unique_ptr<ParameterHooks> hooks_;
    std::unique_ptr<SvWriteBridge> bridge_;
    std::vector<TransactionReport> reports_;
    std::vector<std::string> results_;
};

TEST_F(SetValues, WrittenToTheControllerAskedForAndToldOnceEach) {
    Start({"addr=1,model=B", "addr=2,model=C"});
    ASSERT_EQ(SvRaw(0), 1000);
    bridge_->Request(2, "123.4");
    bridge_->Request(1, "87.5");
    Run(400);
    EXPECT_EQ(results_, (std::vector<std::string>{"2 123.4 ok", "1 87.5 ok"}));
    EXPECT_EQ(SvRaw(1), 1234);
    EXPECT_EQ(SvRaw(0), 875);
    EXPECT_FALSE(bridge_->Busy());
}

TEST_F(SetValues, EntriesThePanelRefusesAndSilentControllersSendNothing) {
    Start({"addr=1,model=B"});
    bridge_->Request(1, "abc");
    bridge_->Request(1, "99999.9");
    bridge_->Request(2, "50.0");  // no controller of that address is on
    Run(400);
    EXPECT_EQ(results_, (std::vector<std::string>{"1 abc not a number", "1 99999.9 out of range",
                                                  "2 50.0 the controller does not answer"}));
    EXPECT_EQ(SvRaw(0), 1000);
}

TEST_F(SetValues, TheNewestWaitingSetValueOfAControllerWins) {
    Start({"addr=1,model=B", "addr=2,model=C"});
    bridge_->Request(2, "50.0");  // under way
    bridge_->Request(1, "10.0");
    bridge_->Request(1, "20.0");
    bridge_->Request(1, "30.0");
    Run(400);
    const std::string replaced = "replaced by a newer set value before it was written";
    EXPECT_EQ(results_, (std::vector<std::string>{"1 10.0 " + replaced, "1 20.0 " + replaced, "2 50.0 ok", "1 30.0 ok"}));
    EXPECT_EQ(SvRaw(0), 300);
    EXPECT_EQ(SvRaw(1), 500);
}

TEST_F(SetValues, ALockedControllerOrTooManyDecimalsAreRefusedNotRounded) {
    Start({"addr=1,model=B", "addr=2,model=C,level=1,keys=1"});
    bridge_->Request(2, "50.0");
    bridge_->Request(1, "123.45");
    Run(400);
    EXPECT_EQ(results_, (std::vector<std::string>{
                            "2 50.0 the controller is locked (security level All Lock): it takes no set value",
                            "1 123.45 more decimals than the controller's 1: it would be written rounded"}));
    EXPECT_EQ(SvRaw(0), 1000);
}

TEST_F(SetValues, TheControllersRefusalIsTheReason) {
    Start({"addr=1,model=B", "addr=2,model=C"});
    bridge_->Request(2, "3000.0");  // fits the register, but not the controller's input range
    Run(400);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0], "2 3000.0 the controller refused it (illegal data)");
    EXPECT_EQ(SvRaw(1), 1000);
}

TEST_F(SetValues, StateCarriesTheMonitorsTextsAndTheDecodedValues) {
    Start({"addr=1,model=B", "addr=2,model=C"});
    const publish::ControllerState b = view_.StateOf(0, engine_->State());
    EXPECT_EQ(b.Address, 1);
    EXPECT_EQ(b.Model, 'B');
    EXPECT_EQ(b.Pv, view_.Slot(0).Pv);
    EXPECT_EQ(b.Sv, "100.0");
    EXPECT_EQ(b.Unit, "C");
    EXPECT_EQ(b.Decimals, 1);
    EXPECT_TRUE(b.Out1Tenths.has_value());
    EXPECT_EQ(b.InputStatus, 0);
    EXPECT_TRUE(b.Security.empty());
    EXPECT_EQ(view_.StateOf(1, engine_->State()).Model, 'C');
}

}  // namespace
}  // namespace tx::cli
