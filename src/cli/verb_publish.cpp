// txcli publish: polls the controllers of one line with the monitor's engine and publishes their states to
// an MQTT broker, until it is stopped (SIGTERM, SIGINT).
#include <cstdlib>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/publisher.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "publish/address_list.h"
#include "publish/publish_config.h"
#include "publish/service_credentials.h"
#include "publish/set_value.h"
#include "publish/topics.h"

namespace tx::cli {
namespace {

// An hour of four controllers whose state changes every second, with room for their online flags.
constexpr long long kDefaultBacklog = 15000;
// Upper bound for --backlog.
constexpr long long kMaxBacklog = 10000000;
// How long, in milliseconds, Stop may wait while the publisher closes, both after a failed start
// and at the normal end.
constexpr int kCloseWaitMs = 3000;
// Upper bound for --deadband, matching the range named in its error text.
constexpr double kMaxDeadband = 1000;

constexpr char kPublishHelp[] =
    "usage: txcli publish --port PATH [line options] --address A [--address B ...] [--broker HOST:PORT]\n"
    "                     [--prefix P] [--every S] [--deadband D] [--backlog N] [--allow-writes LIST]\n"
    "                     [--client-id ID] [--retain-state] [--discovery PREFIX] [--config FILE]\n"
    "Watches up to four controllers as the monitor does and publishes them to an MQTT broker (QoS 1) until\n"
    "it is stopped (SIGTERM or SIGINT):\n"
    "  PREFIX/online          \"online\", retained; \"offline\" when the publisher ends or dies (its last will)\n"
    "  PREFIX/A/state         the controller's state as JSON (time, seq, model, pv, sv as numbers, unit,\n"
    "                         decimals, out1, out2, alarm1..3, input_fault; a faulty input: pv null and its\n"
    "                         status), when it changes and at least every S seconds\n"
    "  PREFIX/A/online        retained {\"online\":true} or {\"online\":false,\"reason\":...}\n"
    "  PREFIX/A/sv/set        a set value: one number such as \"123.4\", at most the controller's decimals,\n"
    "                         written as the parameter panel writes it where --allow-writes lets it; the\n"
    "                         newest waiting one of a controller wins; a retained one is ignored\n"
    "  PREFIX/A/sv/result     the answer to each set value: {\"request\":...,\"ok\":true} or with \"reason\"\n"
    "  --broker HOST:PORT     the broker (default localhost:1883); an attempt that is not accepted within\n"
    "                         10 s is tried again, polling never waits for it\n"
    "  --prefix P             the topic prefix (default tx/<host name>/<port name>)\n"
    "  --every S              seconds between states that did not change (1 to 3600, default 10); a\n"
    "                         controller that stopped answering is tried again once a minute\n"
    "  --deadband D           a PV that moved less than D (in its unit) since the last state is no change\n"
    "  --backlog N            messages kept while the broker is away (default 15000, about an hour of four\n"
    "                         controllers changing every second); beyond it the oldest are dropped, and said;\n"
    "                         the online flags are kept apart and never dropped\n"
    "  --allow-writes LIST    addresses whose set value may be written from the broker, e.g. 1,3 or 1-2;\n"
    "                         a set value for any other watched address is refused with its reason\n"
    "  --client-id ID         the MQTT client id (default txcli-publish:<host>:<port path>:<prefix>)\n"
    "  --retain-state         states are published retained\n"
    "  --discovery PREFIX     Home Assistant MQTT discovery under PREFIX (e.g. homeassistant): a sensor for\n"
    "                         each PV, a number for each SV writes are allowed to\n"
    "  --config FILE          \"key = value\" lines: user, password, cafile, capath, certfile, keyfile (taken\n"
    "                         only from here) and any option above without its dashes (port = /dev/ttyUSB0);\n"
    "                         '#' after a blank starts a comment; the command line overrides the file\n"
    "As a service, the password, certfile and keyfile may come instead as systemd credentials of those names\n"
    "(LoadCredential=, see txcli-publish@.service).\n"
    "Exit code 0 when stopped; 1 when the port, the configuration file or a TLS file cannot be used; 2 for\n"
    "bad arguments, a mistake in the configuration file (its line is named) or its credentials.\n"
    "line options:\n";

// QCoreApplication keeps a reference to argc and uses argv for its whole life, so both live in
// static storage rather than on RunPublish's stack.
int gPublishArgc = 1;
char gPublishName[] = "txcli";
char* gPublishArgv[] = {gPublishName, nullptr};

// The two ends of a socket pair: the signal handler writes to index 0 and a QSocketNotifier
// watches index 1, so a signal ends the Qt event loop without the handler touching Qt.
int gStopFds[2] = {-1, -1};

// Calls only write, which is async-signal-safe; its result is ignored because the handler has
// nowhere to report it.
void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gStopFds[0], &byte, 1);
}

// Where the configuration file is, taken out of the arguments.
std::string TakeConfigPath(std::vector<std::string>& args) {
    // Each --config pair is erased from args so the later option loop never sees it. --i steps
    // back so that the element moved into slot i is checked next; at i == 0 the unsigned wrap is
    // undone by ++i. A second --config is refused.
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--config") continue;
        if (i + 1 >= args.size()) throw UsageError("--config needs a value");
        if (!path.empty()) throw UsageError("--config is given twice");
        path = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    return path;
}

// The last colon splits host from port, so "mqtt.local:8883" gives host "mqtt.local" and port
// 8883. Without a colon only the host is set and Port keeps its earlier value. An empty host, as
// in ":1883", is refused.
void ParseBroker(const std::string& text, MqttConnection::Settings& broker) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        broker.Host = text;
    } else {
        broker.Host = text.substr(0, colon);
        broker.Port = static_cast<int>(ParseNumber(text.substr(colon + 1), 1, 65535, "--broker port"));
    }
    if (broker.Host.empty()) throw UsageError("--broker needs a host name");
}

// The publisher's own options that take a value, and its flag.
constexpr std::array<const char*, 8> kOwnOptions{"--broker",   "--prefix",   "--every",    "--backlog",
                                                 "--allow-writes", "--client-id", "--deadband", "--discovery"};
// The only own option that takes no value; it is handled apart from kOwnOptions.
constexpr char kRetainState[] = "--retain-state";
// The line options, with a value and as flags.
constexpr std::array<const char*, 7> kLineOptions{"--port", "--baud", "--parity", "--data", "--stop", "--echo", "--address"};
// Line options that take no value, so a file line naming them must have an empty value.
constexpr std::array<const char*, 2> kLineFlags{"--ascii", "--rtu"};

// Returns the option's index in kOwnOptions, or -1. ApplyOwnOption's case numbers and the seen set
// in ParsePublishArgs rely on that order: 0 is --broker, 4 is --allow-writes, 7 is --discovery.
int OwnOption(const std::string& arg) {
    for (std::size_t k = 0; k < kOwnOptions.size(); ++k) {
        if (arg == kOwnOptions[k]) return static_cast<int>(k);
    }
    return -1;
}

// Tells whether arg equals any of the C strings in an array such as kLineOptions.
bool OneOf(const std::string& arg, const auto& names) {
    for (const char* name : names) {
        if (arg == name) return true;
    }
    return false;
}

// What the publisher's own options hold while they are read.
struct OwnValues {
    // The backlog and the raw --allow-writes text are held here rather than in PublishOptions. The
    // list can be checked only once the watched addresses are known, and the backlog is copied
    // into the broker settings at the end.
    long long Backlog = kDefaultBacklog;
    std::string Allow;
};

// Applies the option with the given kOwnOptions index and checks its value, so the same function
// also validates file lines through CheckFileOption. Index 7, --discovery, is the default case.
void ApplyOwnOption(int which, const std::string& value, PublishOptions& parsed, OwnValues& own) {
    switch (which) {
        case 0: ParseBroker(value, parsed.Broker); break;
        case 1:
            if (!publish::ValidPrefix(value)) throw UsageError("--prefix " + Quoted(value) + " is no topic prefix");
            parsed.Prefix = value;
            break;
        case 2: parsed.EverySeconds = static_cast<int>(ParseNumber(value, 1, 3600, "--every")); break;
        case 3: own.Backlog = ParseNumber(value, 1, kMaxBacklog, "--backlog"); break;
        case 4: own.Allow = value; break;
        case 5:
            if (!publish::ValidClientId(value)) {
                throw UsageError("--client-id " + Quoted(value) + " is no client id (1 to 128 printable characters, no blank)");
            }
            parsed.Broker.ClientId = value;
            break;
        case 6: {
            const publish::SetValueCheck number = publish::CheckSetValue(value);
            // strtod runs only on text that CheckSetValue accepted; rejected text becomes -1 so
            // that the range test refuses it, as it refuses a number above kMaxDeadband: "0.5"
            // passes, "2000" does not.
            const double deadband = number.Ok ? std::strtod(value.c_str(), nullptr) : -1;
            if (deadband < 0 || deadband > kMaxDeadband) {
                throw UsageError("--deadband: " + Quoted(value) + " is no number from 0 to 1000");
            }
            parsed.Deadband = deadband;
            break;
        }
        default:
            if (!publish::ValidPrefix(value)) throw UsageError("--discovery " + Quoted(value) + " is no topic prefix");
            parsed.DiscoveryPrefix = value;
            break;
    }
}

// One option line of the configuration file checked on its own, so that its fault names its line.
void CheckFileOption(const std::string& option, const std::string& value) {
    // Own options are applied to throw-away values only for their checks. A line option is checked
    // by building a small argument list around it, since TakePortOptions needs a port: baud 9600
    // becomes --port /dev/null --baud 9600. Flags have nothing to check.
    const int own = OwnOption(option);
    if (own >= 0) {
        PublishOptions scratch;
        OwnValues values;
        ApplyOwnOption(own, value, scratch, values);
    } else if (option == "--address") {
        ParseAddress(value, "--address");
    } else if (OneOf(option, kLineOptions)) {
        std::vector<std::string> line{"--port", option == "--port" ? value : "/dev/null"};
        if (option != "--port") line.insert(line.end(), {option, value});
        TakePortOptions(line, LineRules::Leave);
    }
}

// The file's options as arguments, each checked; an option the command line gives again is left out (the
// command line wins; its addresses replace all of the file's).
std::vector<std::string> FileArguments(const publish::PublishConfig& config, const std::vector<std::string>& commandLine,
                                       const std::string& path) {
    // True when the command line holds the option's exact text.
    const auto given = [&](const std::string& option) {
        return std::find(commandLine.begin(), commandLine.end(), option) != commandLine.end();
    };
    std::vector<std::string> args;
    std::map<std::string, int> seen;
    for (const publish::ConfigOption& o : config.Options) {
        const std::string where = path + ": line " + std::to_string(o.Line) + ": ";
        const std::string option = "--" + o.Key;
        // --retain-state, --ascii and --rtu are flags and must have an empty value; every other
        // option needs one.
        const bool flag = option == kRetainState || OneOf(option, kLineFlags);
        if (!flag && OwnOption(option) < 0 && !OneOf(option, kLineOptions)) {
            throw UsageError(where + "unknown option " + Quoted(o.Key));
        }
        if (flag && !o.Value.empty()) throw UsageError(where + o.Key + " takes no value");
        if (!flag && o.Value.empty()) throw UsageError(where + o.Key + " needs a value");
        if (option != "--address") {
            // Each key may appear once, except address, since several lines list several
            // controllers; the error names both lines. This runs before the override check, so a
            // repeated key is refused even when the command line gives it too.
            const auto [earlier, first] = seen.emplace(o.Key, o.Line);
            if (!first) throw UsageError(where + o.Key + " is given twice (also line " + std::to_string(earlier->second) + ")");
        }
        // --ascii and --rtu count as one choice: either of them on the command line drops both
        // from the file. Likewise, one --address on the command line drops every file address.
        const bool overridden = OneOf(option, kLineFlags) ? given("--ascii") || given("--rtu") : given(option);
        if (overridden) continue;
        // Check errors are rethrown with the line prefix so that the message names the file line.
        try {
            CheckFileOption(option, o.Value);
        } catch (const UsageError& e) {
            throw UsageError(where + e.what());
        }
        args.push_back(option);
        if (!flag) args.push_back(o.Value);
    }
    return args;
}

// The TLS files are read by the library only at each connection attempt: one that cannot be read is said
// now, by its name.
void CheckTlsFiles(const publish::BrokerCredentials& c, const std::string& path) {
    // Each TLS file named must exist, be a regular file and open for reading; the first that fails
    // ends the run with exit code 1 and its reason from errno.
    for (const auto& [name, file] : {std::pair<const char*, const std::string&>{"cafile", c.CaFile},
                                     {"certfile", c.CertFile}, {"keyfile", c.KeyFile}}) {
        if (file.empty()) continue;
        std::string why;
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            why = std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            why = "not a regular file";
        } else if (std::FILE* opened = std::fopen(file.c_str(), "rb"); opened == nullptr) {
            why = std::strerror(errno);
        } else {
            std::fclose(opened);
        }
        if (!why.empty()) throw VerbFailure(path + ": " + name + " " + file + " cannot be read: " + why);
    }
    // capath must be a directory that can be opened.
    if (!c.CaPath.empty()) {
        DIR* dir = ::opendir(c.CaPath.c_str());
        if (dir == nullptr) throw VerbFailure(path + ": capath " + c.CaPath + " cannot be read: " + std::strerror(errno));
        ::closedir(dir);
    }
}

// Takes the arguments by value because it edits them: the config path is taken out and the file's
// checked options are put in front. Its own options are then read and removed, the addresses and
// line options are taken from what is left, and the prefix and client id defaults are filled in
// last.
PublishOptions ParsePublishArgs(std::vector<std::string> args, std::ostream& err) {
    PublishOptions parsed;
    const std::string configPath = TakeConfigPath(args);
    if (!configPath.empty()) {
        publish::ConfigFile file;
        try {
            file = publish::ReadConfigFile(configPath);
        } catch (const publish::ConfigError& e) {
            // A file that cannot be read fails the verb with exit code 1, unlike a mistake in its
            // content below.
            throw VerbFailure(configPath + ": " + e.Text);
        }
        // A mistake in the file is a bad argument (exit code 2): the service does not start again on it.
        publish::PublishConfig config;
        try {
            config = publish::ParseConfig(file.Text);
            // The warning mentions the password only when the file holds one.
            if (file.WorldReadable) {
                err << "warning: " << configPath << " can be read by every user of this computer"
                    << (config.Credentials.Password.empty() ? "" : " and holds the broker password")
                    << ": chmod o-r it\n";
            }
            // As a service, the secrets come as systemd's credentials rather than from the file.
            publish::TakeServiceCredentials(std::getenv("CREDENTIALS_DIRECTORY"), config.Credentials);
        } catch (const publish::ConfigError& e) {
            throw UsageError(configPath + ": " + e.Text);
        }
        // The TLS files are checked after TakeServiceCredentials has run, so they are checked as
        // they will be used.
        CheckTlsFiles(config.Credentials, configPath);
        parsed.Broker.Credentials = config.Credentials;
        const std::vector<std::string> fromFile = FileArguments(config, args, configPath);
        // File options go in front of the command line's; those the command line repeats were
        // already left out.
        args.insert(args.begin(), fromFile.begin(), fromFile.end());
    }
    std::vector<std::string> rest;
    std::set<int> seen;
    OwnValues own;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Credentials and TLS paths are refused here; they reach the publisher only through the
        // configuration file's credentials.
        for (const char* secret : {"--user", "--password", "--cafile", "--capath", "--certfile", "--keyfile"}) {
            if (arg == secret) throw UsageError(arg + " is taken only from the --config file");
        }
        if (arg == kRetainState) {
            parsed.RetainState = true;
            continue;
        }
        const int which = OwnOption(arg);
        if (which < 0) {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
        const std::string& value = args[++i];
        // Keyed by index, so an own option that appears twice after the file's options were merged
        // is refused.
        if (!seen.insert(which).second) throw UsageError(arg + " is given twice");
        ApplyOwnOption(which, value, parsed, own);
    }
    parsed.Broker.Backlog = static_cast<std::size_t>(own.Backlog);
    // Unlike monitor, a repeated address is refused here.
    parsed.Addresses = TakeAddressList(rest, kSlotCount, AddressRepeats::Refused);
    parsed.Port = TakePortOptions(rest);
    const Options options(rest, {}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
    // Index 4 is --allow-writes. Each address in its list must be watched, so "1-2" with only
    // address 1 watched fails and names 2.
    if (seen.count(4) != 0) {
        const auto list = publish::ParseAddressList(own.Allow);
        if (!list) throw UsageError("--allow-writes " + Quoted(own.Allow) + " is no address list (e.g. 1,3 or 1-2)");
        for (const int address : *list) {
            bool watched = false;
            for (const int a : parsed.Addresses) watched = watched || a == address;
            if (!watched) throw UsageError("--allow-writes names " + std::to_string(address) + ", which is not watched");
        }
        parsed.WritesAllowed = *list;
    }
    // The buffer starts zeroed and gethostname may use at most 255 bytes of it, so the name ends
    // in a NUL even when cut short; on failure it is empty.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    if (parsed.Prefix.empty()) parsed.Prefix = publish::DefaultPrefix(host, parsed.Port.Path);
    // The default client id is built after the prefix, since it includes it.
    if (parsed.Broker.ClientId.empty()) {
        parsed.Broker.ClientId = publish::DefaultClientId(host, parsed.Port.Path, parsed.Prefix);
    }
    return parsed;
}

int RunPublish(const std::vector<std::string>& arguments, std::ostream& out) {
    // Arguments are parsed before anything is started, so bad arguments exit without touching the
    // port or the broker.
    PublishOptions options = ParsePublishArgs(arguments, std::cerr);
    std::unique_ptr<QCoreApplication> app;
    // A QCoreApplication is made only when none exists yet; the one made here lives until
    // RunPublish returns.
    if (QCoreApplication::instance() == nullptr) app = std::make_unique<QCoreApplication>(gPublishArgc, gPublishArgv);

    // The pair is created before the handlers are installed, so a handler never writes to an
    // unopened descriptor.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gStopFds) != 0) throw VerbFailure("cannot watch for the stop signals");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);  // a broker that goes away mid-write is a lost connection, not our end
    QSocketNotifier stopNotifier(gStopFds[1], QSocketNotifier::Read);

    // Copied before options is moved into the Publisher.
    const std::string prefix = options.Prefix;
    auto log = [](const std::string& line) { std::cerr << "publish: " << line << '\n' << std::flush; };
    Publisher publisher(std::move(options), log);
    // A non-empty result is the port's error; the publisher is stopped before the verb fails with
    // it (exit 1).
    const std::string portError = publisher.Start();
    if (!portError.empty()) {
        publisher.Stop(kCloseWaitMs);
        throw VerbFailure(portError);
    }
    out << "publishing under " << prefix << '\n' << std::flush;

    // Runs until the stop notifier fires on SIGTERM or SIGINT; that is the normal end, so the verb
    // returns 0.
    QEventLoop loop;
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
    publisher.Stop(kCloseWaitMs);
    return 0;
}

const std::string kPublishHelpText = std::string(kPublishHelp) + kPortOptionsHelp;

// Registering during static initialisation makes the verb known to the registry.
[[maybe_unused]] const bool kPublishVerb = RegisterVerb(
    {"publish", "publish the controllers of one line to an MQTT broker", kPublishHelpText, RunPublish});

}  // namespace
}  // namespace tx::cli
