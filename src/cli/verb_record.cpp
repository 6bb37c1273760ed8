// txcli record: the recorder's acquisition on a serial port without windows, one line per completed sample.
#include <QTimer>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/event_loop.h"
#include "cli/port_options.h"
#include "cli/record_console.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "link/qt/device_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "recorder/recorder_engine.h"
#include "recorder/recorder_link.h"

namespace tx::cli {
namespace {

// Upper limit that ParseRecordArgs accepts for --samples.
constexpr int kMaxSamples = 1000000;
// Width handed to engine.FormShow before acquisition starts.
constexpr int kRecordChartWidth = 808;
// Nothing is sent between samples, so a port lost there would be noticed only by the next sample's request;
// a look at the port this often ends a long interval soon after.
constexpr int kPortLookMs = 250;

constexpr char kRecordHelp[] =
    "usage: txcli record --port PATH [line options] --address A [--address B ...] --interval S --samples N\n"
    "                    [--out FILE.REC]\n"
    "Samples the process value of up to ten controllers as the recorder window does (one sweep of\n"
    "requests every S seconds, 0 for half a second; a controller failing three times in a row is\n"
    "dropped) and prints one line per completed sample: the time of day, then each address's value\n"
    "with one decimal, or Err once that controller has been dropped:\n"
    "  12:05:07  25.0  24.8\n"
    "  12:05:08  25.1  Err\n"
    "With --out, the samples also go to a record file as the recorder window writes it, each one as it\n"
    "completes (so an interrupted run keeps every sample but the one in progress).\n"
    "Exit code 0 when every sample had a value from every controller; 1 otherwise, when every\n"
    "controller was dropped before N samples, when the port cannot be opened or the record file cannot\n"
    "be written; 2 for bad arguments.\n"
    "line options:\n";

// Interval -1 and Samples 0 mean "not given". ParseRecordArgs uses them both to refuse a repeated
// option and to report a missing one.
struct RecordArgs {
    std::vector<int> Addresses;
    int Interval = -1;
    int Samples = 0;
    std::string Out;
    PortOptions Port;
};

// Takes --interval, --samples and --out, with their values, out of the arguments first. The rest
// then goes in order to the address list, the port options and a generic Options. Any positional
// argument left over is refused.
RecordArgs ParseRecordArgs(const std::vector<std::string>& arguments) {
    RecordArgs parsed;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg != "--interval" && arg != "--samples" && arg != "--out") {
            rest.push_back(arg);
            continue;
        }
        // A value-taking option given as the last argument has nothing after it, so it is refused
        // before ++i would read past the end.
        if (i + 1 >= arguments.size()) throw UsageError(arg + " needs a value");
        const std::string& value = arguments[++i];
        if (arg == "--out") {
            if (!parsed.Out.empty()) throw UsageError("--out is given twice");
            if (value.empty()) throw UsageError("--out needs a file name");
            parsed.Out = value;
        } else if (arg == "--interval") {
            if (parsed.Interval >= 0) throw UsageError("--interval is given twice");
            // An interval of 0 is accepted (half a second), so the repeat check compares with >= 0
            // against the -1 start.
            parsed.Interval = static_cast<int>(ParseNumber(value, 0, kMaxSampleTime, "--interval"));
        } else {
            if (parsed.Samples > 0) throw UsageError("--samples is given twice");
            parsed.Samples = static_cast<int>(ParseNumber(value, 1, kMaxSamples, "--samples"));
        }
    }
    // Repeated addresses are allowed, up to kRecorderChannels of them.
    parsed.Addresses = TakeAddressList(rest, kRecorderChannels, AddressRepeats::Allowed);
    parsed.Port = TakePortOptions(rest);
    const Options options(rest, {}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument '" + options.Positional()[0] + "'");
    if (parsed.Interval < 0) throw UsageError("--interval is missing");
    if (parsed.Samples == 0) throw UsageError("--samples is missing");
    return parsed;
}

int RunRecord(const std::vector<std::string>& arguments, std::ostream& out) {
    const RecordArgs args = ParseRecordArgs(arguments);
    // A --out name that a save must not replace fails here, before the port is opened.
    if (!args.Out.empty()) RequireSaveTarget(args.Out);
    const int channels = static_cast<int>(args.Addresses.size());

    // A sample's transactions follow each other within its interval.
    EventLoop loop(SamplingIntervalOf(args.Interval) + kLongestTransactionMs);
    SystemClock clock;
    DevicePort port(nullptr);
    port.SetDevicePath(args.Port.Path);
    SerialLink link(port, clock, RecorderLinkPolicy());
    link.SetTrafficSink(TraceSink());
    link.SetEchoMode(args.Port.Echo);
    // The data is declared before the view and the engine, so it outlives both of them, which hold
    // it by reference.
    auto data = std::make_unique<RecorderData>();
    ConsoleRecorderView view(args.Addresses, args.Interval, *data);
    RecorderEngine engine(*data, link, clock, args.Port.Settings, view);
    ConsoleRecordSink sink(args.Out);
    engine.SetRecordSink(&sink);

    // Every answer first tells the loop the link is alive, then hands the result to the engine.
    link.SetAnswerHandler([&](const LinkResult& result) {
        loop.Alive();
        engine.AnswerHandler(result);
    });
    // The view's two timers drive the engine: one calls Timer1Timer, the other GapElapsed.
    view.SetTimerHandlers([&] { engine.Timer1Timer(); }, [&] { engine.GapElapsed(); });
    int samples = 0;
    bool allGood = true;
    // Runs once per completed sample. It prints the line and flushes so it shows at once, and
    // clears allGood for good once any sample lacked a channel. After the requested count, or on a
    // sink write error, the same StartBtClick that started acquisition stops it, and the loop
    // quits.
    view.SetSampleHandler([&] {
        out << SampleLine(sink.LastRecord(), channels) << '\n' << std::flush;
        allGood = allGood && SampleComplete(sink.LastRecord(), channels);
        if (++samples >= args.Samples || !sink.Error().empty()) {
            engine.StartBtClick();  // Stop: nothing more is sent
            loop.Quit();
        }
    });
    // The view going idle also ends the loop, which is how a run can stop with fewer samples than
    // asked.
    view.SetIdleHandler([&] { loop.Quit(); });
    QTimer portLook;
    // The poll only quits the loop; the lost port is reported after the loop with its own text.
    QObject::connect(&portLook, &QTimer::timeout, loop.Context(), [&] {
        if (link.PortLost()) loop.Quit();
    });

    // The first StartBtClick starts acquisition. A port that could not be opened, or a record file
    // that cannot be written, shows up right after it, before any waiting.
    engine.FormShow(kRecordChartWidth);
    engine.StartBtClick();
    if (!view.PortError().empty()) throw VerbFailure(view.PortError());
    if (!sink.Error().empty()) {
        engine.FormClose();
        throw VerbFailure(sink.Error());
    }
    // The loop runs only if acquisition really started; otherwise the reporting below runs at
    // once.
    if (data->State.Acquiring) {
        portLook.start(kPortLookMs);
        loop.Run();
    }
    // The reason is captured before FormClose: a lost port's own error text first, otherwise the
    // view's port error.
    const std::string lost = link.PortLost() ? link.ErrorText() : view.PortError();
    engine.FormClose();
    if (!sink.Error().empty()) throw VerbFailure(sink.Error());
    if (!lost.empty()) {
        throw VerbFailure(lost + "; stopped after " + std::to_string(samples) + " of " +
                          std::to_string(args.Samples) + " samples");
    }
    // A run that ended early with no port or file error, for example after 40 of 100 samples,
    // prints that count and exits 1.
    if (samples < args.Samples) {
        out << "stopped after " << samples << " of " << args.Samples << " samples\n";
        return kExitFailure;
    }
    // A full run exits 0 only if every sample had a value from every channel.
    return allGood ? 0 : kExitFailure;
}

const std::string kRecordHelpText = std::string(kRecordHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kRecordVerb = RegisterVerb(
    {"record", "sample the PV of up to ten controllers and print one line per sample", kRecordHelpText,
     RunRecord});

}  // namespace
}  // namespace tx::cli
