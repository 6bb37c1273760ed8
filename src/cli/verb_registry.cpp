/*
 * Keeps the table of txcli verbs and sends a command line to one of them. Each verb file's static
 * initialiser calls RegisterVerb, which inserts into a function-local static vector kept sorted by
 * name. RunCli builds a TraceScope from the arguments, answers help and version itself, finds the
 * verb named by the first argument, and runs it on the rest. A VerbFailure from the verb becomes
 * one line on the error stream and exit 1; any other exception becomes one line and exit 2.
 */
#include "cli/verb_registry.h"

#include <algorithm>
#include <exception>
#include <iomanip>

#include "cli/cli_args.h"
#include "cli/trace_option.h"
#include "core/printable_text.h"
#include "core/program_version.h"
#include "core/save_target.h"

namespace tx::cli {
namespace {

// A function-local static, so the vector exists at the first registration whichever verb file's
// initialiser runs first.
std::vector<Verb>& Table() {
    static std::vector<Verb> verbs;  // filled by the verb files' initialisers, before main
    return verbs;
}

void PrintOverview(std::ostream& out) {
    out << "usage: txcli VERB [ARGUMENTS] [--trace]   (txcli VERB --help for details)\n"
           "       txcli --version\n"
           "Numbers are decimal or 0x-hexadecimal. --trace prints every frame sent and received on standard\n"
           "error.\n\nverbs:\n";
    // The summaries line up two blanks after the longest verb name.
    std::size_t width = 0;
    // Names "read" and "restore" give a width of 7, so every name is padded to 9 columns before
    // its summary.
    for (const Verb& verb : Verbs()) width = std::max(width, verb.Name.size());
    for (const Verb& verb : Verbs()) {
        out << "  " << std::left << std::setw(static_cast<int>(width + 2)) << verb.Name << verb.Summary << '\n';
    }
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

// upper_bound places a new entry after any equal name. With a duplicate name, RunCli's find_if
// reaches the one registered first.
bool RegisterVerb(const Verb& verb) {
    auto& verbs = Table();
    verbs.insert(std::upper_bound(verbs.begin(), verbs.end(), verb,
                                  [](const Verb& a, const Verb& b) { return a.Name < b.Name; }),
                 verb);
    return true;
}

const std::vector<Verb>& Verbs() { return Table(); }

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = arguments;
    // The TraceScope is built before any other check, so it already applies on the help, version
    // and error paths below.
    const TraceScope trace(args, err);
    if (args.empty()) {
        err << "txcli: no verb given (txcli --help lists them)\n";
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintOverview(out);
        return 0;
    }
    if (args[0] == "--version") {
        out << VersionLine("txcli");
        return 0;
    }
    const auto& verbs = Verbs();
    const auto verb = std::find_if(verbs.begin(), verbs.end(), [&](const Verb& v) { return v.Name == args[0]; });
    if (verb == verbs.end()) {
        err << "txcli: unknown verb " << Quoted(args[0]) << " (txcli --help lists them)\n";
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // --help or -h anywhere after the verb name shows that verb's help and skips running it,
    // whatever the other arguments.
    if (AsksForHelp(rest)) {
        out << verb->Help;
        return 0;
    }
    try {
        return verb->Run(rest, out);
    } catch (const VerbFailure& e) {
        out.flush();  // what the verb printed before it failed comes first
        err << "txcli " << verb->Name << ": " << PrintableText(e.what(), kMessageLineLimit) << '\n';
        return kExitFailure;
    } catch (const std::exception& e) {  // UsageError and anything unforeseen: one line, never a crash
        err << "txcli " << verb->Name << ": " << PrintableText(e.what(), kMessageLineLimit) << '\n';
    }
    // Reached only after an exception other than VerbFailure, such as UsageError, so bad arguments
    // give exit 2.
    return kExitUsage;
}

void RequireSaveTarget(const std::string& path) {
    if (std::string refusal = SaveTargetRefusal(path); !refusal.empty()) throw VerbFailure(refusal);
}

}  // namespace tx::cli
