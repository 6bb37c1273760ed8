// txcli scan: the protocol dialog's automatic search over addresses and the line settings not given.
#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>

#include "cli/cli_args.h"
#include "cli/port_options.h"
#include "cli/protocol_session.h"
#include "cli/verb_registry.h"
#include "protocol/auto_detect.h"

namespace tx::cli {
namespace {

// The registry shows this text as the verb's help. The exit codes it lists come from RunScan: 0
// when FoundCount is above zero, and otherwise kExitFailure or a thrown failure.
constexpr char kScanHelp[] =
    "usage: txcli scan --port PATH [--address-range LOW-HIGH] [--baud N] [--parity P] [--data N] [--stop N]\n"
    "                  [--ascii|--rtu] [--first]\n"
    "                  [--echo auto|on|off]\n"
    "Probes every address of the range (default 1-247) with every line setting not given, as the protocol\n"
    "dialog's Auto Detect does (read of register 0x4701; a find is an answer of the probed address with\n"
    "function 3 and byte count 2), and prints each find as it comes, as options for the other verbs:\n"
    "  found 10: --baud 9600 --parity none --data 8 --stop 1 --rtu\n"
    "A progress line with the time estimate goes to stderr at each new combination of settings. RTU is tried\n"
    "with 8 data bits only; --rtu makes the data bits 8, and 8 data bits with parity make the stop bits 1,\n"
    "7 data bits without parity 2, as the dialog's presets do. --first stops at the first find.\n"
    "Exit code 0 when something was found; 1 when nothing was, the port cannot be opened, or with --echo off\n"
    "a probe came back as itself (the adapter echoes: give --echo auto or on); 2 for bad arguments.\n"
    "  --port PATH            serial device (required)\n"
    "  --address-range L-H    addresses to probe, 1 to 247\n"
    "  --baud N               2400, 4800, 9600, 19200 or 38400\n"
    "  --parity P             none, even or odd\n"
    "  --data N               7 or 8 data bits\n"
    "  --stop N               1 or 2 stop bits\n"
    "  --ascii | --rtu        framing\n"
    "  --echo auto|on|off     the adapter's echo of each request (default auto)\n";

// Matches whole arguments on the raw list. RunScan calls it before TakePortOptions consumes the
// line options and fills defaults, so a typed setting can still be told from a default one.
bool Given(const std::vector<std::string>& args, std::string_view option) {
    for (const std::string& arg : args) {
        if (arg == option) return true;
    }
    return false;
}

// Splits at the first dash, so "10-20" gives Low 10 and High 20, and "5-5" probes one address.
// ParseNumber keeps each side within 1 to kHighestAddress, and "20-10" is refused as empty.
AddressRange ParseRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) throw UsageError("--address-range: '" + text + "' is not LOW-HIGH");
    AddressRange range;
    range.Low = static_cast<int>(ParseNumber(text.substr(0, dash), 1, kHighestAddress, "--address-range"));
    range.High = static_cast<int>(ParseNumber(text.substr(dash + 1), 1, kHighestAddress, "--address-range"));
    if (range.Low > range.High) throw UsageError("--address-range: " + text + " is empty");
    return range;
}

// Turns a combination index back into option text that the other verbs accept, so a find can be
// pasted into them. ParityCode 0 prints none, 1 prints even and any other value prints odd.
std::string OptionsOfCombo(int combo) {
    const LineSettings line = LineSettingsOfCombo(combo);
    const char* parity = line.ParityCode == 0 ? "none" : line.ParityCode == 1 ? "even" : "odd";
    return "--baud " + std::to_string(line.BaudRate) + " --parity " + parity + " --data " +
           std::to_string(line.DataBits) + " --stop " + std::to_string(line.StopBits) +
           (IsRtuCombo(combo) ? " --rtu" : " --ascii");
}

// The console side of AutoDetectSearch's view. Progress goes to stderr and finds go to out. The
// search stopping, or a find with --first, ends the session's loop through Quit. The view reads
// the search back through the pointer from SetSearch, and each callback that reads it does nothing
// while it is null.
class ConsoleSearchView : public SearchView {
public:
    ConsoleSearchView(std::ostream& out, ProtocolSession& session, bool first)
        : out_(out), session_(session), first_(first) {}

    void SetSearch(const AutoDetectSearch* search) { search_ = search; }

    void ShowStatus(const std::string& text) override {
        // A status equal to the last one is ignored, so a repeated label prints no second progress
        // line.
        if (text == status_) return;
        status_ = text;
        // The combination labels ("COM00, 9600,7,O,1,ASCII"); the closing texts are printed by the verb.
        if (search_ != nullptr && text.rfind("COM", 0) == 0) {
            // Drops the first six characters, which is "COM00," in the label above; min keeps
            // shorter labels from throwing. With ProbeCount 4 the line reads "probe 5 of" the
            // total, followed by the last estimate.
            std::cerr << text.substr(std::min<std::size_t>(text.size(), 6)) << "  probe " << search_->ProbeCount() + 1
                      << " of " << search_->TotalProbes() << "  " << estimate_ << '\n';
        }
    }
    // These callbacks have no console output: the progress line is built in ShowStatus, and finds
    // are printed as they come rather than listed.
    void ShowProgress(int, int) override {}
    // Kept only to end the next progress line; it is never printed on its own.
    void ShowEstimate(const std::string& text) override { estimate_ = text; }
    void ShowSearching(bool searching) override {
        // The search reporting that it stopped, for whatever reason, makes session.Run in RunScan
        // return.
        if (!searching) session_.Quit();
    }
    void EnableSet(bool) override {}
    void ClearResults() override {}
    void ShowFound(int, const std::string&, const std::string&) override {
        // The find is read from the search's current probe rather than from the callback's
        // arguments: the address from ProbeAddress and the settings from ComboIndex. The flush
        // lets a reader of a pipe see each find at once.
        if (search_ == nullptr) return;
        out_ << "found " << search_->ProbeAddress() << ": " << OptionsOfCombo(search_->ComboIndex()) << '\n'
             << std::flush;
        if (first_) session_.Quit();
    }

private:
    std::ostream& out_;
    ProtocolSession& session_;
    bool first_;
    // Not owned; it stays null until SetSearch.
    const AutoDetectSearch* search_ = nullptr;
    std::string status_;
    std::string estimate_;
};

// Records which line options were typed, turns them into search presets, runs the search inside
// the session's event loop and maps the outcome to an exit code.
int RunScan(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    // Checked on the untouched copy: after TakePortOptions, a typed setting and a default can no
    // longer be told apart.
    const bool baudGiven = Given(args, "--baud");
    const bool parityGiven = Given(args, "--parity");
    const bool dataGiven = Given(args, "--data");
    const bool stopGiven = Given(args, "--stop");
    const bool framingGiven = Given(args, "--ascii") || Given(args, "--rtu");
    const PortOptions port = TakePortOptions(args);
    // A single --address means nothing to a search over addresses; --address-range takes its
    // place.
    if (port.Address) throw UsageError("scan takes --address-range, not --address");
    const Options options(args, {"--first"}, {"--address-range"});
    if (!options.Positional().empty()) throw UsageError("unexpected argument '" + options.Positional()[0] + "'");
    AddressRange range;
    // Without the option, range keeps its default, which the help gives as 1-247.
    if (const std::string* text = options.Value("--address-range")) range = ParseRange(*text);

    const ComboDigits given = DigitsOfSettings(port.Settings);
    SearchPresets presets;
    // A preset is the given setting's digit plus one; for example, a Baud digit of 2 becomes
    // preset 3. Settings not typed keep SearchPresets' defaults, and those are the ones searched.
    if (baudGiven) presets.Baud = given.Baud + 1;
    if (parityGiven) presets.Parity = given.Parity + 1;
    if (dataGiven) presets.Length = given.Length + 1;
    if (stopGiven) presets.Stop = given.Stop + 1;
    if (framingGiven) presets.Protocol = given.Framing + 1;
    // Applies the rules the help gives between presets, such as RTU taking 8 data bits.
    MakePresetsConsistent(presets);

    // The session owns the port and the loop. The view and the search hold references into it, so
    // they are declared after it and destroyed before it.
    ProtocolSession session(port.Path, port.Echo);
    ConsoleSearchView view(out, session, options.Has("--first"));
    AutoDetectSearch search(session.State, session.Line(), view);
    // Set before Start, because Start may already call the view.
    view.SetSearch(&search);
    search.Start(presets, 0, range);
    // A Start that leaves the search not Searching is taken to mean the port would not open; the
    // link's error text gives the reason.
    if (!search.Searching()) throw VerbFailure("cannot open " + port.Path + ": " + session.Line().Link.ErrorText());
    const bool ended = session.Run();
    // Read before Stop, to tell a search that finished on its own from one that was ended early;
    // the choice between the completed and the abort text below rests on it.
    const bool completed = !search.Searching();
    search.Stop();
    if (!ended) throw VerbFailure("the line never went quiet; search stopped");
    // A lost port, or an echo problem with --echo off, fails the verb even when finds were already
    // printed.
    if (!search.LostPort().empty()) throw VerbFailure(search.LostPort());
    if (!search.EchoProblem().empty()) throw VerbFailure(search.EchoProblem());
    std::cerr << (completed ? SearchCompletedText(search.FoundCount()) : SearchAbortText(search.FoundCount()))
              << '\n';
    return search.FoundCount() > 0 ? 0 : kExitFailure;
}

// The call runs during static initialisation; the flag only holds its result.
[[maybe_unused]] const bool kScanVerb = RegisterVerb(
    {"scan", "search the bus for controllers over addresses and line settings", kScanHelp, RunScan});

}  // namespace
}  // namespace tx::cli
