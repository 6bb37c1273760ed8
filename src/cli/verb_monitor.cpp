// txcli monitor: runs the monitor engine on a serial port without windows and prints one line per pass.
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/event_loop.h"
#include "cli/monitor_console.h"
#include "cli/port_options.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "core/app_state.h"
#include "link/qt/device_port.h"
#include "link/steady_clock.h"
#include "monitor/monitor_engine.h"

namespace tx::cli {
namespace {

// Parses the monitor arguments, builds a headless MonitorEngine over a DevicePort with a
// ConsoleMonitorView, and lets the engine's transaction observer drive the run. Each transaction
// report goes to a PassCounter, which says when a pass is complete; that pass is then printed and
// its goodness folded into the exit code. The event loop ends when the requested number of passes
// is reached or when no controller is connected any more. A port error recorded by the view, at
// start or at the end, turns into a verb failure. kMaxPasses caps --passes.
constexpr int kMaxPasses = 1000000;

constexpr char kMonitorHelp[] =
    "usage: txcli monitor --port PATH [line options] --address A [--address B ...] --passes N\n"
    "Watches up to four controllers as the monitor window does (identification, then the status reads of\n"
    "every pass, with its time-outs, retries and switch-off after four time-outs in a row) and prints one\n"
    "line per completed pass: for each address its model letter and the PV and SV texts, then the\n"
    "outcome text of every failure in that pass:\n"
    "  pass 1  @1 B PV 25.0 SV 100.0  @2 C PV 24.8 SV 100.0\n"
    "  pass 2  @1 B PV 25.0 SV 100.0  @2 off  ! @2 Received data time out error (x4)\n"
    "A model letter '?' is a controller without a known model; 'off' a slot switched off.\n"
    "Exit code 0 when every pass had only good answers from every controller; 1 otherwise or when the\n"
    "port cannot be opened; 2 for bad arguments.\n"
    "line options:\n";

// The parsed command line: the watched addresses in slot order, the pass count (1 to kMaxPasses)
// and the line settings.
struct MonitorArgs {
    std::vector<int> Addresses;
    int Passes = 0;
    PortOptions Port;
};

// --passes is picked out by hand first, and the shared helpers take the addresses and line options
// out of what is left; repeated addresses are allowed here, and a leftover positional argument is
// an error. For example "--port /dev/ttyUSB0 --address 1 --passes 5" gives Addresses {1} and
// Passes 5.
MonitorArgs ParseMonitorArgs(const std::vector<std::string>& arguments) {
    MonitorArgs parsed;
    std::vector<std::string> rest;
    bool passesGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg != "--passes") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= arguments.size()) throw UsageError(arg + " needs a value");
        if (passesGiven) throw UsageError("--passes is given twice");
        parsed.Passes = static_cast<int>(ParseNumber(arguments[++i], 1, kMaxPasses, "--passes"));
        passesGiven = true;
    }
    parsed.Addresses = TakeAddressList(rest, kSlotCount, AddressRepeats::Allowed);
    parsed.Port = TakePortOptions(rest);
    const Options options(rest, {}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
    // Checked only after the other arguments, so an unexpected argument is reported before a
    // missing --passes.
    if (!passesGiven) throw UsageError("--passes is missing");
    return parsed;
}

int RunMonitor(const std::vector<std::string>& arguments, std::ostream& out) {
    const MonitorArgs args = ParseMonitorArgs(arguments);
    const int slotCount = static_cast<int>(args.Addresses.size());

    EventLoop loop;
    AppState state;
    state.CommSettings = args.Port.Settings;
    state.Config.Echo = args.Port.Echo;
    // Slots past the given addresses keep address 1; only the first slotCount slots are toggled on
    // below.
    std::array<int, kSlotCount> addresses{1, 1, 1, 1};
    for (int slot = 0; slot < slotCount; ++slot) addresses[static_cast<std::size_t>(slot)] = args.Addresses[static_cast<std::size_t>(slot)];

    SystemClock clock;
    DevicePort port(nullptr);
    port.SetDevicePath(args.Port.Path);
    ConsoleMonitorView view(addresses);
    MonitorEngine engine(port, clock, state, view);
    engine.WatchOnly({});
    engine.SetTrafficSink(TraceSink());
    PassCounter passes(view, slotCount);
    bool allGood = true;

    // Prints a finished pass; allGood stays false once any printed pass was not good.
    auto printPass = [&] {
        out << passes.Line() << '\n' << std::flush;
        allGood = allGood && passes.Good();
    };
    // Runs after each transaction: the pass counter decides whether it closed a pass, and the loop
    // is ended either on reaching the pass count or once no controller is connected.
    engine.SetTransactionObserver([&](const TransactionReport& report) {
        loop.Alive();
        if (passes.Take(report, engine.State())) printPass();
        if (passes.Passes() >= args.Passes) {
            engine.StopMonitor();  // nothing more is sent
            loop.Quit();
        } else if (engine.State().ConnectedCount == 0) {
            loop.Quit();  // every controller stopped answering
        }
    });

    // A port that cannot be opened is recorded by the view as its port error, checked after each
    // toggle so the verb fails (exit 1) before the loop runs.
    engine.ResetMonitor();
    for (int slot = 0; slot < slotCount; ++slot) {
        engine.ToggleSlot(slot);
        if (!view.PortError().empty()) throw VerbFailure(view.PortError());
    }
    loop.Run();
    engine.StopMonitor();
    if (!view.PortError().empty()) throw VerbFailure(view.PortError());

    // Fewer passes than asked means the loop ended early. EndPass closes the partial pass so that
    // it is printed too; the count then includes it, so one is taken off: with 3 finished passes
    // of 10 the message says 3 of 10.
    if (passes.Passes() < args.Passes) {
        passes.EndPass();  // the pass under way, as it stands
        printPass();
        out << "stopped after " << passes.Passes() - 1 << " of " << args.Passes << " passes\n";
        return kExitFailure;
    }
    return allGood ? 0 : kExitFailure;
}

// The help ends with the shared line options, listed after the verb's own "line options:" heading.
const std::string kMonitorHelpText = std::string(kMonitorHelp) + kPortOptionsHelp;

// Registering during static initialisation makes the verb known to the registry without other code
// naming it.
[[maybe_unused]] const bool kMonitorVerb = RegisterVerb(
    {"monitor", "watch up to four controllers and print their PV and SV once per pass", kMonitorHelpText,
     RunMonitor});

}  // namespace
}  // namespace tx::cli
