#include "cli/one_shot_link.h"

#include <array>
#include <utility>

#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "device/access_registers.h"
#include "link/frame_codec.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"

namespace tx::cli {
namespace {

bool IsWrite(int function) { return function == kFunctionWrite || function == kFunctionWriteAlt; }

constexpr int kWriteRefusal = kFunctionWrite | kExceptionFlag;  // 0x86

// The level-key registers: each good key written there switches its key on or off.
constexpr int kFirstKeyToggleRegister = kLevelKeyRegister + 3;
constexpr int kLastKeyToggleRegister = kLevelKeyRegister + 5;
// Registers whose every read answers the next pair of a memory stream (model A's and the others').
constexpr std::array<int, 3> kStreamRegisters = {MemoryRegister(kModelA), MemoryRegister(kModelB),
                                                 kRampMemoryRegister};

// A request whose answer was refused may have reached the controller all the same; it is asked once more
// only when asking twice leaves the controller as asking once would: a register write sets the same value
// again and a read changes nothing, but a key write toggles its key and a stream read moves the stream on.
bool MayAskAgain(int function, int reg) {
    if (IsWrite(function)) return reg < kFirstKeyToggleRegister || reg > kLastKeyToggleRegister;
    for (const int stream : kStreamRegisters) {
        if (reg == stream) return false;
    }
    return true;
}

LinkPolicy PolicyOf(LinkPace pace) {
    LinkPolicy policy = MonitorLinkPolicy();
    if (pace == LinkPace::Probe) policy.HoldUnanswered = false;
    return policy;
}

// Byte 2 of an exception answer that passed its check (address, checksum), or -1 when it has none.
int ExceptionCodeOf(const LinkResult& result, bool isRtu) {
    if (isRtu) return result.Count >= 5 ? result.Bytes[2] : -1;
    std::uint8_t decoded[kReceiveBufferSize];
    const int length = DecodeAsciiAnswer(result.Bytes.data(), result.Count, decoded, kReceiveBufferSize);
    return length >= 4 ? decoded[2] : -1;
}

}  // namespace

bool TransactionOutcome::Good() const {
    return !TimedOut && Echo == EchoFault::None && Answer.ErrorState == kMonitorGood && Answer.Verdict != MonitorVerdict::WrongAddress;
}

std::string TransactionOutcome::Text() const {
    if (Echo != EchoFault::None) return EchoFaultText(Echo);
    if (TimedOut) return msg::kReceiveTimeout;
    return MonitorOutcomeText(Answer);
}

OneShotLink::OneShotLink(ComPort& port, Clock& clock, LinePump& pump, const CommSettings& settings, int address,
                         EchoMode echo, TrafficSink* trace, Notes notes, LinkPace pace)
    : port_(port),
      clock_(clock),
      pump_(pump),
      link_(port, clock, PolicyOf(pace)),
      settings_(settings),
      address_(address),
      trace_(trace),
      notes_(std::move(notes)) {
    link_.SetTrafficSink(trace_);
    link_.SetEchoMode(echo);
    if (pace == LinkPace::Probe) timeoutTicks_ = ProtocolTimeoutTicks(ProtocolRequestKind::Probe);
}

bool OneShotLink::Open() { return link_.Open(settings_); }

TransactionOutcome OneShotLink::Run(int function, int reg, int value) {
    if (!quietSeen_) {
        AwaitQuietLine(port_, clock_, pump_, settings_.IsRtu, trace_);
        quietSeen_ = true;
    }
    // A write's answer repeats the request, so in auto the first answer on a fresh port could not be told
    // from the adapter's echo of it; a read of the same register first shows what the adapter does.
    if (IsWrite(function) && link_.GetEchoMode() == EchoMode::Auto && !link_.EchoKnown()) {
        Run(kFunctionRead, reg, 1);
    }
    bool refused = false;
    const TransactionOutcome first = RunOnce(function, reg, value, refused);
    if (!refused || !MayAskAgain(function, reg)) return first;
    // Its own answer may still come: the link holds the repeat until the line has settled.
    if (notes_) notes_("refused answer (" + first.Text() + "): asking once more once the line is quiet");
    return RunOnce(function, reg, value, refused);
}

TransactionOutcome OneShotLink::RunOnce(int function, int reg, int value, bool& refused) {
    refused = false;
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const bool isRtu = settings_.IsRtu;
    const int length = BuildRequest(isRtu, address_, function, reg, value, request.data());
    SendOptions send;
    send.TimeoutTicks = timeoutTicks_.value_or(MonitorTimeoutTicks(
        isRtu, settings_.BaudRate, IsWrite(function) ? MonitorRequestKind::Write : MonitorRequestKind::Read));
    send.ExpectedLength = MonitorExpectedLength(isRtu, function, value);
    send.RtuGapSince = lastEndMs_;

    std::optional<LinkResult> result;
    link_.SetAnswerHandler([&](const LinkResult& ended) {
        result = ended;
        pump_.Stop();
    });
    // A line that keeps sending (noise, a babbling device) restarts the time-out with every burst: the
    // pump's watchdog still ends the run. The port raises its events from the pump only, so nothing has
    // ended before it runs.
    if (link_.Send(request.data(), length, send)) pump_.Run();
    link_.SetAnswerHandler(nullptr);
    lastEndMs_ = clock_.NowMs();
    if (link_.PortLost()) throw VerbFailure(link_.ErrorText());

    TransactionOutcome outcome;
    if (!result) {
        link_.Abandon();
        outcome.TimedOut = true;
    } else if (result->End == LinkEnd::EchoFault) {
        outcome.Echo = result->Echo;
    } else if (result->End == LinkEnd::NoAnswer) {
        outcome.TimedOut = true;
    } else {
        outcome.Answer = CheckMonitorAnswer(isRtu, address_, function == kFunctionIdentify, request.data(), length,
                                            result->Bytes.data(), result->Count);
        // Not this request's answer: the real one may still come, so the line settles before the next.
        refused = NotThisRequestsAnswer(outcome.Answer);
        if (refused) link_.RejectAnswer();
        // The controller refused the write and says why: a write error with its reason, as the panel shows
        // it, not a failed comparison.
        const int code = outcome.Answer.Function == kWriteRefusal ? ExceptionCodeOf(*result, isRtu) : -1;
        if (code >= 0) {
            outcome.Answer.Verdict = MonitorVerdict::WriteException;
            outcome.Answer.ErrorState = kMonitorExceptionAnswer;
            outcome.Answer.ExceptionCode = code;
        }
    }
    return outcome;
}

MonitorAnswer OneShotLink::Require(int function, int reg, int value) {
    const TransactionOutcome outcome = Run(function, reg, value);
    if (!outcome.Good()) throw VerbFailure(outcome.Text());
    return outcome.Answer;
}

}  // namespace tx::cli
