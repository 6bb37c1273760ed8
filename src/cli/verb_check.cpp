// txcli check: runs the monitor's or the recorder's answer check on a request and its answer.
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/port_options.h"
#include "cli/verb_registry.h"
#include "core/conversions.h"
#include "core/message_texts.h"
#include "monitor/monitor_answer.h"
#include "recorder/recorder_answer.h"

namespace tx::cli {
namespace {

constexpr char kCheckHelp[] =
    "usage: txcli check --ascii|--rtu --monitor|--recorder [--address A] --request FRAME --answer FRAME\n"
    "Checks an answer the way the monitor or the recorder does. FRAME is hexadecimal bytes in RTU\n"
    "(\"01 03 04\" or \"010304\") and the frame text in ASCII (\":010304...\", CR LF implied).\n"
    "The address expected defaults to the request's. An empty answer is a time-out.\n"
    "Prints the outcome code and its text, then one line per register value (decimal):\n"
    "  monitor:  0, 80 to 84, or wrong-address; a good read lists its registers\n"
    "  recorder: 0, 15, 30, 32, 33 or the exception code; a good answer gives the signed value\n"
    "Exit code 0 when the answer is good, 1 otherwise.\n";

// A frame from the command line as bytes. Empty marks an answer given as empty text, which stands
// for a time-out.
struct Frame {
    std::vector<std::uint8_t> Bytes;
    bool Empty = false;  // nothing was received
};

// RTU text is parsed as hex bytes. ASCII text is taken character by character with CR LF appended,
// unless it is empty, in which case it stays empty. For example, ":010304" becomes 7 bytes plus CR
// LF, 9 in all. A frame longer than capacity is a usage error.
Frame ReadFrame(const std::string& text, bool isRtu, int capacity, std::string_view what) {
    Frame frame;
    if (isRtu) {
        frame.Bytes = ParseHexBytes(text, what);
    } else if (!text.empty()) {
        frame.Bytes.assign(text.begin(), text.end());
        frame.Bytes.push_back('\r');
        frame.Bytes.push_back('\n');
    }
    frame.Empty = frame.Bytes.empty();
    if (static_cast<int>(frame.Bytes.size()) > capacity) {
        throw UsageError(std::string(what) + " is longer than " + std::to_string(capacity) + " bytes");
    }
    return frame;
}

// Field `index` (0 address, 1 function) of a request as sent, or -1 when it is not there.
int RequestField(const Frame& request, bool isRtu, int index) {
    const auto& b = request.Bytes;
    if (isRtu) return static_cast<int>(b.size()) > index ? b[index] : -1;
    // In ASCII each field is two hex characters after the colon: high = 1 + 2 * index, so field 0
    // is bytes 1-2 and field 1 is bytes 3-4.
    const std::size_t high = 1 + 2 * static_cast<std::size_t>(index);
    // The field is -1 unless the frame starts with ':' and holds both characters.
    if (b.empty() || b[0] != ':' || b.size() < high + 2) return -1;
    return HexPairValue(static_cast<char>(b[high]), static_cast<char>(b[high + 1]));
}

// The text follows the code after a space only when there is text.
void PrintOutcome(std::ostream& out, const std::string& code, const std::string& text) {
    out << code;
    if (!text.empty()) out << ' ' << text;
    out << '\n';
}

int CheckMonitor(bool isRtu, int address, const Frame& request, const Frame& answer, std::ostream& out) {
    // An empty answer never reaches the check: it prints kMonitorTimeout with the receive time-out
    // text.
    if (answer.Empty) {
        PrintOutcome(out, std::to_string(kMonitorTimeout), msg::kReceiveTimeout);
        return 1;
    }
    // The check is told whether the request's function field is the identification function.
    const bool identifying = RequestField(request, isRtu, 1) == kFunctionIdentify;
    const MonitorAnswer result =
        CheckMonitorAnswer(isRtu, address, identifying, request.Bytes.data(), static_cast<int>(request.Bytes.size()),
                           answer.Bytes.data(), static_cast<int>(answer.Bytes.size()));
    // A wrong address has no numeric code, so the word "wrong-address" takes its place.
    if (result.Verdict == MonitorVerdict::WrongAddress) {
        PrintOutcome(out, "wrong-address", MonitorOutcomeText(result));
        return 1;
    }
    // A model A verdict prints its error state with the text "model A", and its exit code follows
    // the error state like any other.
    PrintOutcome(out, std::to_string(result.ErrorState),
                 result.Verdict == MonitorVerdict::ModelA ? "model A" : MonitorOutcomeText(result));
    // Register values are printed for whatever WordCount the check gives, even when the state is
    // not good.
    for (int i = 0; i < result.WordCount; ++i) out << result.Words[i] << '\n';
    return result.ErrorState == kMonitorGood ? 0 : 1;
}

int CheckRecorder(bool isRtu, int address, const Frame& answer, std::ostream& out) {
    const RecorderAnswer result =
        CheckRecorderAnswer(isRtu, address, answer.Bytes.data(), static_cast<int>(answer.Bytes.size()));
    // Any status other than kRecorderGood prints that status with its text and exits 1. Only a
    // good answer prints its signed value.
    if (result.StatusCode != kRecorderGood) {
        PrintOutcome(out, std::to_string(result.StatusCode), RecorderStatusText(result.StatusCode));
        return 1;
    }
    PrintOutcome(out, "0", "");
    out << result.Value << '\n';
    return 0;
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--ascii", "--rtu", "--monitor", "--recorder"},
                          {"--address", "--request", "--answer"});
    if (!options.Positional().empty()) throw UsageError("unexpected argument " + Quoted(options.Positional()[0]));
    const bool isRtu = options.Choose("--rtu", "--ascii");
    const bool monitor = options.Choose("--monitor", "--recorder");
    const Frame request = ReadFrame(options.Require("--request"), isRtu, kRequestBufferSize, "--request");
    const Frame answer = ReadFrame(options.Require("--answer"), isRtu, kReceiveBufferSize, "--answer");

    // The address defaults to the request's first field, and --address overrides it. A request too
    // short to hold an address needs --address.
    int address = RequestField(request, isRtu, 0);
    if (const std::string* given = options.Value("--address")) {
        address = ParseAddress(*given, "--address", true);
    } else if (address < 0) {
        throw UsageError("the request names no address; give --address");
    }
    // The recorder check uses only the answer; the request serves just to supply the address.
    return monitor ? CheckMonitor(isRtu, address, request, answer, out) : CheckRecorder(isRtu, address, answer, out);
}

[[maybe_unused]] const bool kCheckVerb =
    RegisterVerb({"check", "check an answer as the monitor or the recorder does", kCheckHelp, RunCheck});

}  // namespace
}  // namespace tx::cli
