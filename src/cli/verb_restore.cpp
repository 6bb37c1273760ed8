// txcli restore: writes a backup file into one controller, or into every controller on the line, as OPEN
// and the two write entries of the PARAMETERS menu do.
#include "cli/cli_args.h"
#include "cli/parameter_session.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "device/parameter_image.h"

namespace tx::cli {
namespace {

constexpr char kRestoreHelp[] =
    "usage: txcli restore --port PATH [line options] --address A [--yes] [--broadcast] FILE.PAR\n"
    "Writes the parameter set of a backup file into the controller at address A, register by register\n"
    "in the order of that controller's model (WRITE TO SELECTED DEVICE). A file taken from another model\n"
    "is written only with --yes. With --broadcast every write goes to bus address 0, so that every\n"
    "controller on the line takes the set (WRITE TO ALL CONNECTED DEVICE); the controller at A still\n"
    "decides the model's order and is the one whose switches are checked. Models A and B need their COM\n"
    "write switch on. Progress and the monitor's messages go to standard error.\n"
    "Exit code 0 when every write went through; 1 for a file that is not a good backup, a refused or\n"
    "failed write; 2 for bad arguments.\n"
    "line options:\n";

int RunRestore(const std::vector<std::string>& arguments, std::ostream& /*out*/) {
    std::vector<std::string> args = arguments;
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {"--yes", "--broadcast"}, {});
    if (options.Positional().size() != 1) throw UsageError("one backup file is needed");
    const std::string& path = options.Positional()[0];
    const int address = port.RequireAddress();

    ParameterImage image = ReadBackupFile(path);
    if (!TrailerIsConsistent(image)) throw VerbFailure(std::string(msg::kFileContentError) + " " + path);

    // --broadcast is the answer to the broadcast question; --yes the answer to the model question.
    const bool broadcast = options.Has("--broadcast");
    ConsolePrompter prompter(broadcast || options.Has("--yes"));
    RunParameterSession(port, address, broadcast ? SessionTransfer::Broadcast : SessionTransfer::Download, image,
                        prompter);
    return 0;
}

const std::string kRestoreHelpText = std::string(kRestoreHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kRestoreVerb = RegisterVerb(
    {"restore", "write a .PAR backup file into a controller, or into all of them", kRestoreHelpText, RunRestore});

}  // namespace
}  // namespace tx::cli
