// txcli backup: uploads a controller's parameter memory into a backup file, as UPLOAD and SAVE AS do.
#include "cli/cli_args.h"
#include "cli/parameter_session.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "device/parameter_file.h"

namespace tx::cli {
namespace {

constexpr char kBackupHelp[] =
    "usage: txcli backup --port PATH [line options] --address A --out FILE.PAR\n"
    "Reads the controller's 256-byte parameter memory through the monitor engine's upload stream (model\n"
    "A: unlock write first; the COM write switch must be on) and writes the 260-byte backup file: the\n"
    "memory, the model letter, the firmware version and a check byte. Progress and the monitor's\n"
    "messages go to standard error. An existing file is replaced only by a complete new one.\n"
    "Exit code 0 when the file is written; 1 when the upload or the write fails; 2 for bad arguments.\n"
    "line options:\n";

// RunParameterSession fills image through the Upload transfer. The file is written only after the
// session returns, so a session that throws never reaches the write.
int RunBackup(const std::vector<std::string>& arguments, std::ostream& /*out*/) {
    std::vector<std::string> args = arguments;
    // Port options are taken out first, so Options is left with only --out and the positional
    // arguments.
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {"--out"});
    if (!options.Positional().empty()) throw UsageError("unexpected argument '" + options.Positional()[0] + "'");
    const std::string& path = options.Require("--out");
    const int address = port.RequireAddress();
    // The target is checked before the port is used, so a bad path fails before any traffic.
    RequireSaveTarget(path);

    ParameterImage image;
    ConsolePrompter prompter(false);
    RunParameterSession(port, address, SessionTransfer::Upload, image, prompter);
    if (!WriteParameterFile(path, image)) throw VerbFailure("cannot write " + path);
    return 0;
}

// The help text ends with the shared list of line options, which the last line of kBackupHelp
// introduces.
const std::string kBackupHelpText = std::string(kBackupHelp) + kPortOptionsHelp;

// The flag exists only so that RegisterVerb runs during static initialisation.
[[maybe_unused]] const bool kBackupVerb = RegisterVerb(
    {"backup", "upload a controller's parameter set into a .PAR backup file", kBackupHelpText, RunBackup});

}  // namespace
}  // namespace tx::cli
