// txcli restore: writes a backup file into one controller, into each of a list of controllers of its model,
// or into every controller on the line, as OPEN and the write entries of the PARAMETERS menu do.
#include <iostream>

#include "cli/cli_args.h"
#include "cli/event_loop.h"
#include "cli/line_census.h"
#include "cli/parameter_session.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "device/bus_address.h"
#include "device/parameter_image.h"
#include "publish/address_list.h"

namespace tx::cli {
namespace {

constexpr char kRestoreHelp[] =
    "usage: txcli restore --port PATH [line options] --address A [--yes] FILE.PAR\n"
    "       txcli restore --port PATH [line options] --address A --broadcast [--line-holds LIST] FILE.PAR\n"
    "       txcli restore --port PATH [line options] --each --address A [--address B ...] [--yes] FILE.PAR\n"
    "Writes the parameter set of a backup file into the controller at address A, register by register\n"
    "in the order of that controller's model (WRITE TO SELECTED DEVICE). A file taken from another model\n"
    "is written only with --yes.\n"
    "--broadcast: every write goes to bus address 0, so that every controller on the line takes the set\n"
    "(WRITE TO ALL CONNECTED DEVICE); the controller at A still decides the model's order and is the one\n"
    "whose switches are checked. A controller of another model would take the values into other\n"
    "registers (its address, its COM write switch), so the line is first asked who is on it: every\n"
    "address 1 to 247 (under a minute, progress on standard error), or with --line-holds LIST (e.g.\n"
    "1,2,4 or 1-4) only the addresses listed, when they are every controller on the line. Any controller\n"
    "of another model than the file's, one that cannot be identified, or a listed one that does not\n"
    "answer refuses the broadcast before anything is written, and is named.\n"
    "--each: writes the set into each controller named by --address that is of the file's model, one\n"
    "after another by addressed writes (WRITE TO EACH CONNECTED DEVICE), passing the others over, and\n"
    "prints one line per controller: written, passed over (and why) or where its writing stopped.\n"
    "Models A and B need their COM write switch on. Progress and the monitor's messages go to standard\n"
    "error.\n"
    "Exit code 0 when every write went through (with --each: every controller of the file's model was\n"
    "written, and there was one); 1 for a file that is not a good backup, a refused broadcast, a refused\n"
    "or failed write; 2 for bad arguments.\n"
    "line options:\n";

// Only an exact match counts, wherever the option stands among the arguments.
bool Given(const std::vector<std::string>& args, const std::string& option) {
    for (const std::string& arg : args) {
        if (arg == option) return true;
    }
    return false;
}

// The model code is the one image byte at kImageModelOffset, taken as is.
ModelCode ImageModel(const ParameterImage& image) { return static_cast<ModelCode>(image.Byte(kImageModelOffset)); }

// Asks the line who is on it and refuses a broadcast that would reach a controller of another model.
void CheckLineBeforeBroadcast(const PortOptions& port, const ParameterImage& image, const std::string* lineHolds) {
    // The address list the census will ask. It comes either from --line-holds or from a sweep of 1
    // to kHighestAddress.
    std::vector<int> addresses;
    if (lineHolds != nullptr) {
        const auto list = publish::ParseAddressList(*lineHolds);
        if (!list) throw UsageError("--line-holds " + Quoted(*lineHolds) + " is no address list (e.g. 1,2,4 or 1-4)");
        addresses.assign(list->begin(), list->end());
        // The list claims to name every controller on the line, so it must contain the --address
        // controller that sets the model's order.
        if (list->count(port.RequireAddress()) == 0) {
            throw UsageError("--line-holds names every controller on the line: address " +
                             std::to_string(port.RequireAddress()) + " of --address is missing from it");
        }
    } else {
        for (int a = 1; a <= kHighestAddress; ++a) addresses.push_back(a);
        std::cerr << "identifying the controllers on the line before the broadcast (every address, 1 to "
                  << kHighestAddress << "; --line-holds names them instead)\n";
    }
    // A named list is asked at monitor pace, the full sweep at probe pace. BroadcastRefusal also
    // learns whether a list was given, so that, with a list, a listed controller that does not
    // answer refuses the broadcast too.
    const LineCensus census = TakeLineCensus(port, addresses, lineHolds != nullptr ? LinkPace::Monitor : LinkPace::Probe,
                                             std::cerr);
    if (std::string refusal = BroadcastRefusal(ImageModel(image), census, lineHolds != nullptr); !refusal.empty()) {
        throw VerbFailure(refusal);
    }
}

// The addressed download into each listed controller of the image's model; one line per controller.
int RestoreEach(PortOptions port, const std::vector<int>& addresses, const ParameterImage& image, bool yes,
                std::ostream& out) {
    const ModelCode model = ImageModel(image);
    // The census of the listed addresses is taken once, before any write, and decides which
    // controllers are passed over.
    const LineCensus census = TakeLineCensus(port, addresses, LinkPace::Monitor, std::cerr);
    bool allWritten = true;
    int written = 0;
    for (const int address : addresses) {
        out << "address " << address << ": ";
        const LineController* found = nullptr;
        for (const LineController& c : census.Found) {
            if (c.Address == address) found = &c;
        }
        if (found == nullptr) {
            out << "passed over, no answer\n" << std::flush;
            continue;
        }
        // A controller of another model is passed over. It is named as "a model X" when the model
        // is known, otherwise with its raw identification answer.
        if (found->Model != model) {
            out << "passed over, "
                << (IsKnownModel(found->Model) ? std::string("a model ") + found->Model
                                               : "model not known (" + found->Answer + ")")
                << " (the backup is of model " << model << ")\n"
                << std::flush;
            continue;
        }
        // port is this function's own copy, so changing Address per controller leaves the caller's
        // options untouched.
        port.Address = address;
        ConsolePrompter prompter(yes);
        // Each session gets a fresh copy of the image, so nothing one session does to it reaches
        // the next controller's write.
        ParameterImage copy = image;
        try {
            RunParameterSession(port, address, SessionTransfer::Download, copy, prompter);
            out << "written\n" << std::flush;
            ++written;
        } catch (const VerbFailure& e) {
            out << "not written: " << e.what() << '\n' << std::flush;
            allWritten = false;
        }
    }
    // Exit 0 needs no failed write and at least one written controller. For example, three
    // addresses that all hold another model give written = 0, so exit 1.
    return allWritten && written > 0 ? 0 : kExitFailure;
}

int RunRestore(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    // In --each mode the --address options are taken into the list before the port options are
    // parsed, and the session address comes from the list's front instead of RequireAddress.
    const bool each = Given(args, "--each");
    std::vector<int> addresses;
    if (each) addresses = TakeAddressList(args, kHighestAddress, AddressRepeats::Refused);
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {"--yes", "--broadcast", "--each"}, {"--line-holds"});
    if (options.Positional().size() != 1) throw UsageError("one backup file is needed");
    const std::string& path = options.Positional()[0];
    const bool broadcast = options.Has("--broadcast");
    if (each && broadcast) throw UsageError("--each and --broadcast exclude each other");
    if (options.Value("--line-holds") != nullptr && !broadcast) throw UsageError("--line-holds goes with --broadcast");
    const int address = each ? addresses.front() : port.RequireAddress();

    ParameterImage image = ReadBackupFile(path);
    // A file whose trailer does not match is refused before the port is ever opened.
    if (!TrailerIsConsistent(image)) throw VerbFailure(std::string(msg::kFileContentError) + " " + path);

    // One application object for the whole run, whose sessions each open the port in turn.
    EventLoop application;
    // The application object is created before RestoreEach, so every per-controller session runs
    // inside it.
    if (each) return RestoreEach(port, addresses, image, options.Has("--yes"), out);
    // The line check comes before the session, so a refused broadcast writes nothing at all.
    if (broadcast) CheckLineBeforeBroadcast(port, image, options.Value("--line-holds"));

    // --broadcast is the answer to the broadcast question; --yes the answer to the model question.
    ConsolePrompter prompter(broadcast || options.Has("--yes"));
    RunParameterSession(port, address, broadcast ? SessionTransfer::Broadcast : SessionTransfer::Download, image,
                        prompter);
    return 0;
}

const std::string kRestoreHelpText = std::string(kRestoreHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kRestoreVerb = RegisterVerb(
    {"restore", "write a .PAR backup file into a controller, each of several, or all of them", kRestoreHelpText,
     RunRestore});

}  // namespace
}  // namespace tx::cli
