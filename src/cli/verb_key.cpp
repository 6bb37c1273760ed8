// txcli key: sends a level key to a model C controller, as the password dialog does, and prints the
// security state the controller then reports. The key itself is printed nowhere.
#include <cstdlib>
#include <iostream>
#include <string>

#include "cli/cli_args.h"
#include "cli/identified_model.h"
#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "device/register_map.h"
#include "link/frame_codec.h"
#include "device/security_level.h"
#include "parameters/level_keys.h"

namespace tx::cli {
namespace {

constexpr char kKeyEnvironment[] = "TXCLI_LEVEL_KEY";

constexpr char kKeyHelp[] =
    "usage: txcli key --port PATH [line options] --address A --level 1|2|3 [--key HHHH | --key -]\n"
    "Sends the four hexadecimal digits of the key of security level 1, 2 or 3 to a model C controller\n"
    "(register 0x106E, 0x106F or 0x1070, the digits as one word, first two the high byte), then reads\n"
    "its security state back and prints it:\n"
    "  security level: Unlock All\n"
    "  level 1 key: Disable\n"
    "  ...\n"
    "The controller switches that level's key on or off when the key is its own; any other key changes\n"
    "nothing. The key is never printed. \"--key -\" reads it from the first line of standard input, and\n"
    "without --key it is taken from the environment variable TXCLI_LEVEL_KEY: either keeps it out of the\n"
    "shell's history.\n"
    "Exit code 0 when the key was sent and the state read back; 1 with the outcome text, a controller that\n"
    "is not model C or the port's problem on stderr; 2 for bad arguments.\n"
    "line options:\n";

// The key text from the option, standard input or the environment; the error never quotes it.
int KeyFrom(const Options& options) {
    std::string text;
    if (const std::string* given = options.Value("--key")) {
        if (*given == "-") {
            // Only the first line of standard input is read. A trailing CR from a CR LF line is
            // dropped so that it does not fail the four-digit check.
            if (!std::getline(std::cin, text)) throw UsageError("--key -: nothing on standard input");
            if (!text.empty() && text.back() == '\r') text.pop_back();
        } else {
            text = *given;
        }
    } else if (const char* fromEnvironment = std::getenv(kKeyEnvironment)) {
        text = fromEnvironment;
    } else {
        throw UsageError("needs --key HHHH, --key - or TXCLI_LEVEL_KEY");
    }
    const std::optional<int> key = KeyWord(text);
    // The error names only the required form, never the text that was given.
    if (!key) throw UsageError("the key must be four hexadecimal digits");
    return *key;
}

int RunKey(const std::vector<std::string>& arguments, std::ostream& out) {
    std::vector<std::string> args = arguments;
    // The usual complaint about an unknown option quotes it, key and all.
    for (const std::string& arg : args) {
        // An argument such as --key=1234 is refused here with a message that does not quote it,
        // before Options could report it as unknown together with its text.
        if (arg.rfind("--key", 0) == 0 && arg != "--key") throw UsageError("give the key as --key HHHH");
    }
    const PortOptions port = TakePortOptions(args);
    const Options options(args, {}, {"--level", "--key"});
    // The stray argument is not quoted, since it could be a key.
    if (!options.Positional().empty()) throw UsageError("unexpected argument");
    port.RequireAddress();
    // The level runs from 1 to kLevelKeyCount, and LevelKeyRegister gives the register its key is
    // written to.
    const auto level = static_cast<int>(ParseNumber(options.Require("--level"), 1, kLevelKeyCount, "--level"));
    const int key = KeyFrom(options);

    CliLink link(port);
    // The model is checked before anything is sent, so a controller other than model C never
    // receives the key.
    if (RequireModel(link) != kModelC) throw VerbFailure("level keys belong to model C controllers");
    const MonitorAnswer echo = link.Require(kFunctionWrite, LevelKeyRegister(level), key);
    // The echo shows only that the write arrived. Whether the key matched shows in the security
    // state read back.
    if (!echo.IsWriteAnswer) throw VerbFailure("the key write was answered by no echo");
    const MonitorAnswer state = link.Require(kFunctionRead, kSecurityStateRegister, 1);
    if (state.WordCount < 1) throw VerbFailure("the security state answer carries no register");
    const SecurityWord security = DecodeSecurityWord(state.Words[0]);
    out << "security level: " << SecurityLevelName(security.LevelBits) << '\n';
    // Bit i of KeyBits belongs to level i+1. For KeyBits 0b101, levels 1 and 3 print Enable and
    // level 2 prints Disable.
    for (int i = 0; i < kLevelKeyCount; ++i) {
        out << "level " << i + 1 << " key: " << (((security.KeyBits >> i) & 1) != 0 ? "Enable" : "Disable") << '\n';
    }
    return 0;
}

const std::string kKeyHelpText = std::string(kKeyHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kKeyVerb = RegisterVerb(
    {"key", "send a level key to a model C controller and print its security state", kKeyHelpText, RunKey});

}  // namespace
}  // namespace tx::cli
