#include "cli/one_transaction.h"

#include <array>
#include <cstdio>

#include "cli/event_loop.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "core/message_texts.h"
#include "link/frame_codec.h"
#include "link/qt/device_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"

namespace tx::cli {
namespace {

bool IsWrite(int function) { return function == kFunctionWrite || function == kFunctionWriteAlt; }

constexpr int kWriteRefusal = kFunctionWrite | kExceptionFlag;  // 0x86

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

CliLink::CliLink(const PortOptions& options, LinkPace pace)
    : settings_(options.Settings), address_(options.RequireAddress()) {
    loop_ = std::make_unique<EventLoop>();
    clock_ = std::make_unique<SystemClock>();
    port_ = std::make_unique<DevicePort>(nullptr);
    port_->SetDevicePath(options.Path);
    LinkPolicy policy = MonitorLinkPolicy();
    if (pace == LinkPace::Probe) {
        policy.SettleAfterTimeout = false;
        timeoutTicks_ = ProtocolTimeoutTicks(ProtocolRequestKind::Probe);
    }
    link_ = std::make_unique<SerialLink>(*port_, *clock_, policy);
    link_->SetTrafficSink(TraceSink());
    link_->SetEchoMode(options.Echo);
    if (!link_->Open(settings_)) throw VerbFailure(link_->ErrorText());
}

CliLink::~CliLink() {
    link_.reset();  // closes the port before the port and the application go
    port_.reset();
}

TransactionOutcome CliLink::Run(int function, int reg, int value) {
    // A write's answer repeats the request, so in auto the first answer on a fresh port could not be told
    // from the adapter's echo of it; a read of the same register first shows what the adapter does.
    if (IsWrite(function) && link_->GetEchoMode() == EchoMode::Auto && !link_->EchoKnown()) {
        Run(kFunctionRead, reg, 1);
    }
    std::array<std::uint8_t, kRequestBufferSize> request{};
    const bool isRtu = settings_.IsRtu;
    const int length = BuildRequest(isRtu, address_, function, reg, value, request.data());
    SendOptions send;
    send.TimeoutTicks = timeoutTicks_.value_or(MonitorTimeoutTicks(
        isRtu, settings_.BaudRate, IsWrite(function) ? MonitorRequestKind::Write : MonitorRequestKind::Read));
    send.ExpectedLength = MonitorExpectedLength(isRtu, function, value);
    send.RtuGapSince = lastEndMs_;

    std::optional<LinkResult> result;
    link_->SetAnswerHandler([&](const LinkResult& ended) {
        result = ended;
        loop_->Quit();
    });
    // A line that keeps sending (noise, a babbling device) restarts the time-out with every burst: the
    // loop's watchdog still ends the run. The port raises its events from the loop only, so nothing has
    // ended before it runs.
    if (link_->Send(request.data(), length, send)) loop_->Run();
    link_->SetAnswerHandler(nullptr);
    lastEndMs_ = clock_->NowMs();
    if (link_->PortLost()) throw VerbFailure(link_->ErrorText());

    TransactionOutcome outcome;
    if (!result) {
        link_->Abandon();
        outcome.TimedOut = true;
    } else if (result->End == LinkEnd::EchoFault) {
        outcome.Echo = result->Echo;
    } else if (result->End == LinkEnd::NoAnswer) {
        outcome.TimedOut = true;
    } else {
        outcome.Answer = CheckMonitorAnswer(isRtu, address_, function == kFunctionIdentify, request.data(), length,
                                            result->Bytes.data(), result->Count);
        // A verb may go on after a bad answer (a write after its read): the real answer may still come.
        if (NotThisRequestsAnswer(outcome.Answer)) link_->RejectAnswer();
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

MonitorAnswer CliLink::Require(int function, int reg, int value) {
    const TransactionOutcome outcome = Run(function, reg, value);
    if (!outcome.Good()) throw VerbFailure(outcome.Text());
    return outcome.Answer;
}

std::string RegisterLine(int reg, int value) {
    std::array<char, 48> line{};
    std::snprintf(line.data(), line.size(), "0x%04X = %d (0x%04X)", reg & 0xFFFF, value & 0xFFFF, value & 0xFFFF);
    return line.data();
}

}  // namespace tx::cli
