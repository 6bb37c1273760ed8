// txcli set-protocol: the protocol dialog's device change (register 0x470B, then optionally the synchronise
// command 0x4722) on a real serial port.
#include <QTimer>

#include <iostream>
#include <ostream>
#include <string>

#include "cli/cli_args.h"
#include "cli/port_options.h"
#include "cli/protocol_session.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "protocol/device_change.h"

namespace tx::cli {
namespace {

// The help's rules for settings that were not given match the ApplyLineRules call in
// RunSetProtocol, which receives the --new-data and --new-stop flags.
constexpr char kSetProtocolHelp[] =
    "usage: txcli set-protocol --port PATH [line options] --address A --new-address B [new line options]\n"
    "                          [--sync]\n"
    "Changes a controller's address and line settings as the protocol dialog's device mode does. The\n"
    "controller is first identified at its present settings (function 103 at 0x0012, as the monitor does);\n"
    "only a model C has the communication settings register, and a model A or B is refused (its address and\n"
    "line settings are set on its front panel). Then B x 256 + settings byte goes to register 0x470B at the\n"
    "present settings and, after its echo and half a second, the controller is identified at its new address\n"
    "and settings; with --sync the synchronise command (0x4722 = 1) follows there, by which the controllers\n"
    "after it take the same settings with consecutive addresses. With nothing to change, --sync sends the\n"
    "synchronise command alone. Prints \"SET Protocol Success\"; the PC's settings file is not touched.\n"
    "Exit code 0 on success; 1 with \"Timeout error,Fail to changed\", \"Data error,Fail to changed\", the\n"
    "refusal of a model without the register, the failed identification at the new settings (the settings\n"
    "were written) or the port's problem on stderr; 2 for bad arguments.\n"
    "line options (the controller's present settings):\n"
    "  --port PATH            serial device (required)\n"
    "  --baud N               2400, 4800, 9600 (default), 19200 or 38400\n"
    "  --parity P             none, even (default) or odd\n"
    "  --data N               7 (default) or 8 data bits\n"
    "  --stop N               1 (default) or 2 stop bits\n"
    "  --ascii | --rtu        framing (default ASCII)\n"
    "  --address A            the controller's present address, 1 to 247\n"
    "  --echo auto|on|off     the adapter's echo of each request (default auto: learnt from the\n"
    "                         identification before anything is written)\n"
    "new line options (each defaults to the present one):\n"
    "  --new-address B        the new address, 1 to 247 (required)\n"
    "  --new-baud N, --new-parity P, --new-data N, --new-stop N, --new-ascii | --new-rtu\n"
    "RTU runs at 8 data bits; 8 data bits with parity take 1 stop bit, 7 without parity 2, as in the dialog:\n"
    "a setting not given is adjusted (said on stderr), given settings that break a rule are refused.\n";

// The console side of DeviceChange's view. It keeps the last status text, which RunSetProtocol
// compares with the success text. It relays the update messages to stderr and answers them through
// a timer. It ends the session's loop when the change re-enables the panel.
class ConsoleChangeView : public DeviceChangeView {
public:
    ConsoleChangeView(std::ostream& out, ProtocolSession& session) : out_(out), session_(session) {}
    void SetChange(DeviceChange* change) { change_ = change; }

    // Each status replaces the one before; only the final status decides the exit.
    void ShowStatus(const std::string& text) override { status_ = text; }
    void ShowPhase(int) override {}
    void EnablePanel(bool enabled) override {
        if (enabled) session_.Quit();  // the change has ended, well or not
    }
    // Said only once the controller has answered at its new settings (the change's success).
    void ShowDeviceTook(int address, const ComboDigits&) override { tookAddress_ = address; }
    // DeviceChange is told through MessageClosed that the message is gone, so every message must
    // be answered. The Changing message prints the wait hint; any other prints the sync success
    // and its hint.
    void ShowUpdateMessage(UpdateMessage message) override {
        const bool changing = message == UpdateMessage::Changing;
        std::cerr << (changing ? msg::kChangingProtocol : msg::kAutoSyncSuccess) << ' '
                  << (changing ? msg::kPleaseWait : msg::kAutoSyncHint) << '\n';
        // The wait before the synchronise command gives the controller time to take its new settings; the
        // closing message needs none.
        QTimer::singleShot(changing ? UpdateMessageMs(message) : 0, [this] {
            // Queued through the event loop even at zero delay, so MessageClosed runs after
            // ShowUpdateMessage has returned to the change rather than inside it.
            if (change_ != nullptr) change_->MessageClosed();
        });
    }
    const std::string& Status() const { return status_; }
    void PrintSuccess() const {
        // tookAddress_ stays 0 unless ShowDeviceTook was called, and addresses start at 1, so this
        // line appears only after the controller answered at its new settings.
        if (tookAddress_ != 0) out_ << "the controller now answers at address " << tookAddress_ << '\n';
        out_ << status_ << '\n';
    }

private:
    std::ostream& out_;
    int tookAddress_ = 0;
    ProtocolSession& session_;
    // Not owned; it stays null until SetChange, and the timer callback checks for that.
    DeviceChange* change_ = nullptr;
    std::string status_;
};

// The --new-... options as the line options of TakePortOptions, on top of the present ones.
std::vector<std::string> NewLineArguments(std::vector<std::string>& args, const PortOptions& present) {
    std::vector<std::string> taken = {"--port", present.Path};
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--new-ascii" || arg == "--new-rtu") {
            taken.push_back("--" + arg.substr(6));
        } else if (arg == "--new-baud" || arg == "--new-parity" || arg == "--new-data" || arg == "--new-stop" ||
                   arg == "--new-address") {
            // A valued option at the end of the list, with nothing after it, is refused instead of
            // being read past the end.
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            taken.push_back("--" + arg.substr(6));
            // The ++i skips the value, so it is never taken for an option.
            taken.push_back(args[++i]);
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return taken;
}

// Matches whole arguments on the raw list. RunSetProtocol uses it on the untouched arguments,
// because the --new-... options have already left args by then.
bool Has(const std::vector<std::string>& args, std::string_view option) {
    for (const std::string& arg : args) {
        if (arg == option) return true;
    }
    return false;
}

// Parses the present and the new settings separately, builds the DeviceChangeOrder, runs
// DeviceChange in the session's event loop and turns its final status into the result.
int RunSetProtocol(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    // The present options are consumed first, so that only --new-... options and the flags remain
    // to be split apart.
    const PortOptions present = TakePortOptions(args);
    std::vector<std::string> newArgs = NewLineArguments(args, present);
    const Options options(args, {"--sync"}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument '" + options.Positional()[0] + "'");

    DeviceChangeOrder order;
    order.CurrentAddress = present.RequireAddress();
    order.Current = DigitsOfSettings(present.Settings);
    // LineRules::Leave takes the new options as typed. The rules are applied below to the merged
    // settings, not to the new options alone.
    const PortOptions wanted = TakePortOptions(newArgs, LineRules::Leave);
    if (!wanted.Address) throw UsageError("--new-address is missing");
    order.NewAddress = *wanted.Address;
    // Settings not given anew stay as they are; then the dialog's rules, on the new settings as a whole.
    CommSettings after = present.Settings;
    // wanted.Settings holds defaults for anything not typed, so only settings typed anew may
    // overwrite the present ones.
    if (Has(arguments, "--new-baud")) after.BaudRate = wanted.Settings.BaudRate;
    if (Has(arguments, "--new-parity")) after.ParityCode = wanted.Settings.ParityCode;
    if (Has(arguments, "--new-data")) after.DataBits = wanted.Settings.DataBits;
    if (Has(arguments, "--new-stop")) after.StopBits = wanted.Settings.StopBits;
    if (Has(arguments, "--new-ascii") || Has(arguments, "--new-rtu")) after.IsRtu = wanted.Settings.IsRtu;
    // Each adjustment note goes to stderr. The two flags say which settings were typed, and the
    // help says such settings are refused rather than adjusted when they break a rule.
    for (const std::string& line : ApplyLineRules(after, Has(arguments, "--new-data"), Has(arguments, "--new-stop"),
                                                  "--new-")) {
        std::cerr << "txcli: " << line << '\n';
    }
    order.After = DigitsOfSettings(after);
    order.Sync = options.Has("--sync");

    // Declared before the view and the change, which hold references into it.
    ProtocolSession session(present.Path, present.Echo);
    ConsoleChangeView view(out, session);
    DeviceChange change(session.State, session.Line(), view);
    view.SetChange(&change);
    // Waits for a quiet line at the present settings before Start sends the first request.
    session.AwaitQuietLine(present.Settings);
    change.Start(order);
    // If the change has already stopped inside Start, the loop is not run at all. Otherwise Run
    // returns when EnablePanel calls Quit; its false result is reported below as a line that never
    // went quiet.
    const bool ended = !change.Running() || session.Run();
    change.Stop();
    // A lost port is checked first, so its message wins over the quiet-line failure and the status
    // text.
    if (!session.LostPort().empty()) throw VerbFailure(session.LostPort());
    if (!ended) throw VerbFailure("the line never went quiet; change stopped");
    // Any final status other than the success text, such as the timeout or data error texts,
    // becomes the failure message.
    if (view.Status() != msg::kSetProtocolSuccess) throw VerbFailure(view.Status());
    view.PrintSuccess();
    return 0;
}

[[maybe_unused]] const bool kSetProtocolVerb = RegisterVerb(
    {"set-protocol", "change a controller's address and line settings, optionally synchronising the next ones",
     kSetProtocolHelp, RunSetProtocol});

}  // namespace
}  // namespace tx::cli
