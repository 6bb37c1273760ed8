// txcli publish: polls the controllers of one line with the monitor's engine and publishes their states to
// an MQTT broker, until it is stopped (SIGTERM, SIGINT).
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/publisher.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "publish/address_list.h"
#include "publish/publish_config.h"
#include "publish/service_credentials.h"
#include "publish/topics.h"

namespace tx::cli {
namespace {

// An hour of four controllers whose state changes every second, with room for their online flags.
constexpr long long kDefaultBacklog = 15000;
constexpr long long kMaxBacklog = 10000000;
constexpr int kCloseWaitMs = 3000;

constexpr char kPublishHelp[] =
    "usage: txcli publish --port PATH [line options] --address A [--address B ...] [--broker HOST:PORT]\n"
    "                     [--prefix P] [--every S] [--backlog N] [--allow-writes LIST] [--config FILE]\n"
    "Watches up to four controllers as the monitor does and publishes them to an MQTT broker (QoS 1) until\n"
    "it is stopped (SIGTERM or SIGINT):\n"
    "  PREFIX/online          \"online\", retained; \"offline\" when the publisher ends or dies (its last will)\n"
    "  PREFIX/A/state         the controller's state as JSON (time, seq, model, pv, sv, unit, decimals,\n"
    "                         out1, out2, alarm1..3, input_fault, security), when it changes and at least\n"
    "                         every S seconds\n"
    "  PREFIX/A/online        retained {\"online\":true} or {\"online\":false,\"reason\":...}\n"
    "  PREFIX/A/sv/set        only with --allow-writes: a set value such as \"123.4\", written as the\n"
    "                         parameter panel writes it\n"
    "  PREFIX/A/sv/result     the end of each write: {\"request\":...,\"ok\":true} or with \"reason\"\n"
    "  --broker HOST:PORT     the broker (default localhost:1883)\n"
    "  --prefix P             the topic prefix (default tx/<host name>/<port name>)\n"
    "  --every S              seconds between states that did not change (1 to 3600, default 10); a\n"
    "                         controller that stopped answering is tried again once a minute\n"
    "  --backlog N            messages kept while the broker is away (default 15000, about an hour of four\n"
    "                         controllers changing every second); beyond it the oldest are dropped, and said\n"
    "  --allow-writes LIST    addresses whose set value may be written from the broker, e.g. 1,3 or 1-2;\n"
    "                         without it nothing is subscribed\n"
    "  --config FILE          \"key = value\" lines: user, password, cafile, capath, certfile, keyfile (taken\n"
    "                         only from here) and any option above without its dashes (port = /dev/ttyUSB0)\n"
    "As a service, the password, certfile and keyfile may come instead as systemd credentials of those names\n"
    "(LoadCredential=, see txcli-publish@.service).\n"
    "Exit code 0 when stopped; 1 when the port cannot be used or the configuration file read; 2 for bad\n"
    "arguments, a mistake in the configuration file or its credentials.\n"
    "line options:\n";

int gPublishArgc = 1;
char gPublishName[] = "txcli";
char* gPublishArgv[] = {gPublishName, nullptr};

int gStopFds[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gStopFds[0], &byte, 1);
}

// Where the configuration file is, taken out of the arguments.
std::string TakeConfigPath(std::vector<std::string>& args) {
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

PublishOptions ParsePublishArgs(std::vector<std::string> args, std::ostream& err) {
    PublishOptions parsed;
    const std::string configPath = TakeConfigPath(args);
    if (!configPath.empty()) {
        publish::ConfigFile file;
        try {
            file = publish::ReadConfigFile(configPath);
        } catch (const publish::ConfigError& e) {
            throw VerbFailure(configPath + ": " + e.Text);
        }
        // A mistake in the file is a bad argument (exit code 2): the service does not start again on it.
        try {
            publish::PublishConfig config = publish::ParseConfig(file.Text);
            if (file.WorldReadable) {
                err << "warning: " << configPath << " can be read by every user of this computer"
                    << (config.Credentials.Password.empty() ? "" : " and holds the broker password")
                    << ": chmod o-r it\n";
            }
            // As a service, the secrets come as systemd's credentials rather than from the file.
            publish::TakeServiceCredentials(std::getenv("CREDENTIALS_DIRECTORY"), config.Credentials);
            parsed.Broker.Credentials = config.Credentials;
            args.insert(args.begin(), config.Arguments.begin(), config.Arguments.end());
        } catch (const publish::ConfigError& e) {
            throw UsageError(configPath + ": " + e.Text);
        }
    }
    std::vector<std::string> rest;
    bool seen[5] = {false, false, false, false, false};
    const char* single[5] = {"--broker", "--prefix", "--every", "--backlog", "--allow-writes"};
    std::string allow;
    long long backlog = kDefaultBacklog;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        for (const char* secret : {"--user", "--password", "--cafile", "--capath", "--certfile", "--keyfile"}) {
            if (arg == secret) throw UsageError(arg + " is taken only from the --config file");
        }
        int which = -1;
        for (int k = 0; k < 5; ++k) {
            if (arg == single[k]) which = k;
        }
        if (which < 0) {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
        const std::string& value = args[++i];
        if (seen[which]) throw UsageError(arg + " is given twice");
        seen[which] = true;
        switch (which) {
            case 0: ParseBroker(value, parsed.Broker); break;
            case 1:
                if (!publish::ValidPrefix(value)) throw UsageError("--prefix " + Quoted(value) + " is no topic prefix");
                parsed.Prefix = value;
                break;
            case 2: parsed.EverySeconds = static_cast<int>(ParseNumber(value, 1, 3600, "--every")); break;
            case 3: backlog = ParseNumber(value, 1, kMaxBacklog, "--backlog"); break;
            default: allow = value; break;
        }
    }
    parsed.Broker.Backlog = static_cast<std::size_t>(backlog);
    parsed.Addresses = TakeAddressList(rest, kSlotCount, AddressRepeats::Refused);
    parsed.Port = TakePortOptions(rest);
    const Options options(rest, {}, {});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
    if (seen[4]) {
        const auto list = publish::ParseAddressList(allow);
        if (!list) throw UsageError("--allow-writes " + Quoted(allow) + " is no address list (e.g. 1,3 or 1-2)");
        for (const int address : *list) {
            bool watched = false;
            for (const int a : parsed.Addresses) watched = watched || a == address;
            if (!watched) throw UsageError("--allow-writes names " + std::to_string(address) + ", which is not watched");
        }
        parsed.WritesAllowed = *list;
    }
    if (parsed.Prefix.empty()) {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        parsed.Prefix = publish::DefaultPrefix(host, parsed.Port.Path);
    }
    return parsed;
}

int RunPublish(const std::vector<std::string>& arguments, std::ostream& out) {
    PublishOptions options = ParsePublishArgs(arguments, std::cerr);
    std::unique_ptr<QCoreApplication> app;
    if (QCoreApplication::instance() == nullptr) app = std::make_unique<QCoreApplication>(gPublishArgc, gPublishArgv);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gStopFds) != 0) throw VerbFailure("cannot watch for the stop signals");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);  // a broker that goes away mid-write is a lost connection, not our end
    QSocketNotifier stopNotifier(gStopFds[1], QSocketNotifier::Read);

    const std::string prefix = options.Prefix;
    auto log = [](const std::string& line) { std::cerr << "publish: " << line << '\n' << std::flush; };
    Publisher publisher(std::move(options), log);
    const std::string portError = publisher.Start();
    if (!portError.empty()) {
        publisher.Stop(kCloseWaitMs);
        throw VerbFailure(portError);
    }
    out << "publishing under " << prefix << '\n' << std::flush;

    QEventLoop loop;
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
    publisher.Stop(kCloseWaitMs);
    return 0;
}

const std::string kPublishHelpText = std::string(kPublishHelp) + kPortOptionsHelp;

[[maybe_unused]] const bool kPublishVerb = RegisterVerb(
    {"publish", "publish the controllers of one line to an MQTT broker", kPublishHelpText, RunPublish});

}  // namespace
}  // namespace tx::cli
