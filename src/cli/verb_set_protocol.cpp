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

constexpr char kSetProtocolHelp[] =
    "usage: txcli set-protocol --port PATH [line options] --address A --new-address B [new line options]\n"
    "                          [--sync]\n"
    "Changes a controller's address and line settings as the protocol dialog's device mode does: the write of\n"
    "B x 256 + settings byte to register 0x470B at the controller's present settings, then with --sync half a\n"
    "second's wait and the synchronise command (0x4722 = 1) at the new settings and address, by which the\n"
    "controllers after it take the same settings with consecutive addresses. With nothing to change, --sync\n"
    "sends the synchronise command alone. Prints \"SET Protocol Success\"; the PC's settings file is not\n"
    "touched.\n"
    "Exit code 0 on success; 1 with \"Timeout error,Fail to changed\", \"Data error,Fail to changed\" or the\n"
    "port's problem on stderr; 2 for bad arguments.\n"
    "line options (the controller's present settings):\n"
    "  --port PATH            serial device (required)\n"
    "  --baud N               2400, 4800, 9600 (default), 19200 or 38400\n"
    "  --parity P             none, even (default) or odd\n"
    "  --data N               7 (default) or 8 data bits\n"
    "  --stop N               1 (default) or 2 stop bits\n"
    "  --ascii | --rtu        framing (default ASCII)\n"
    "  --address A            the controller's present address, 1 to 247\n"
    "  --echo auto|on|off     the adapter's echo of each request (default auto; the first request is a\n"
    "                         write, whose answer repeats it: give on or off for an echoing adapter)\n"
    "new line options (each defaults to the present one):\n"
    "  --new-address B        the new address, 1 to 247 (required)\n"
    "  --new-baud N, --new-parity P, --new-data N, --new-stop N, --new-ascii | --new-rtu\n"
    "RTU runs at 8 data bits; 8 data bits with parity take 1 stop bit, 7 without parity 2, as in the dialog.\n";

class ConsoleChangeView : public DeviceChangeView {
public:
    ConsoleChangeView(std::ostream& out, ProtocolSession& session) : out_(out), session_(session) {}
    void SetChange(DeviceChange* change) { change_ = change; }

    void ShowStatus(const std::string& text) override { status_ = text; }
    void ShowPhase(int) override {}
    void EnablePanel(bool enabled) override {
        if (enabled) session_.Quit();  // the change has ended, well or not
    }
    void ShowDeviceTook(int address, const ComboDigits&) override {
        out_ << "the controller now answers at address " << address << '\n';
    }
    void ShowUpdateMessage(UpdateMessage message) override {
        const bool changing = message == UpdateMessage::Changing;
        std::cerr << (changing ? msg::kChangingProtocol : msg::kAutoSyncSuccess) << ' '
                  << (changing ? msg::kPleaseWait : msg::kAutoSyncHint) << '\n';
        // The wait before the synchronise command gives the controller time to take its new settings; the
        // closing message needs none.
        QTimer::singleShot(changing ? UpdateMessageMs(message) : 0, [this] {
            if (change_ != nullptr) change_->MessageClosed();
        });
    }
    const std::string& Status() const { return status_; }

private:
    std::ostream& out_;
    ProtocolSession& session_;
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
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            taken.push_back("--" + arg.substr(6));
            taken.push_back(args[++i]);
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return taken;
}

bool Has(const std::vector<std::string>& args, std::string_view option) {
    for (const std::string& arg : args) {
        if (arg == option) return true;
    }
    return false;
}

int RunSetProtocol(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    const PortOptions present = TakePortOptions(args);
    std::vector<std::string> newArgs = NewLineArguments(args, present);
    const Options options(args, {"--sync"}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument '" + options.Positional()[0] + "'");

    DeviceChangeOrder order;
    order.CurrentAddress = present.RequireAddress();
    order.Current = DigitsOfSettings(present.Settings);
    // Settings not given anew stay as they are.
    order.After = order.Current;
    const PortOptions wanted = TakePortOptions(newArgs);
    if (!wanted.Address) throw UsageError("--new-address is missing");
    order.NewAddress = *wanted.Address;
    const ComboDigits given = DigitsOfSettings(wanted.Settings);
    if (Has(arguments, "--new-baud")) order.After.Baud = given.Baud;
    if (Has(arguments, "--new-parity")) order.After.Parity = given.Parity;
    if (Has(arguments, "--new-data")) order.After.Length = given.Length;
    if (Has(arguments, "--new-stop")) order.After.Stop = given.Stop;
    if (Has(arguments, "--new-ascii") || Has(arguments, "--new-rtu")) order.After.Framing = given.Framing;
    MakeDigitsConsistent(order.After.Framing, order.After.Length, order.After.Parity, order.After.Stop);
    order.Sync = options.Has("--sync");

    ProtocolSession session(present.Path, present.Echo);
    ConsoleChangeView view(out, session);
    DeviceChange change(session.State, session.Line(), view);
    view.SetChange(&change);
    change.Start(order);
    const bool ended = !change.Running() || session.Run();
    change.Stop();
    if (!session.LostPort().empty()) throw VerbFailure(session.LostPort());
    if (!ended) throw VerbFailure("the line never went quiet; change stopped");
    if (view.Status() != msg::kSetProtocolSuccess) throw VerbFailure(view.Status());
    out << view.Status() << '\n';
    return 0;
}

[[maybe_unused]] const bool kSetProtocolVerb = RegisterVerb(
    {"set-protocol", "change a controller's address and line settings, optionally synchronising the next ones",
     kSetProtocolHelp, RunSetProtocol});

}  // namespace
}  // namespace tx::cli
