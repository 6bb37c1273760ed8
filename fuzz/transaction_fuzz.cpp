// The transaction of every tool (monitor, recorder, protocol dialog) fed with arbitrary bursts of bytes and
// time-outs, each answer then judged by that tool's checks (and rejected as the tool does, so that the line
// settles before the next request). Beyond "no crash": every request ends exactly once, within a bounded
// number of time-outs, and no answer that fails its check field yields values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "monitor/monitor_answer.h"
#include "monitor/monitor_link.h"
#include "protocol/protocol_link.h"
#include "recorder/recorder_answer.h"
#include "recorder/recorder_link.h"
#include "sim/sim_bus.h"

namespace {

using tx::Bytes;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    Bytes Take(std::size_t count) {
        Bytes out;
        while (count-- > 0 && !Empty()) out.push_back(Next());
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The check field of the received frame holds, as a good answer's must. `frame`: how many received bytes
// the tool takes as its frame (ASCII: ':' to the place of CR LF); 0 for all of them. The recorder reads a
// fixed layout, so what follows its frame in the same burst is not part of it.
bool CheckFieldHolds(bool isRtu, const tx::LinkResult& result, int frame = 0) {
    const int count = frame > 0 && frame < result.Count ? frame : result.Count;
    if (isRtu) {
        if (count < 3) return false;
        const int payload = count - 2;
        return tx::Crc16(result.Bytes.data(), payload) == (result.Bytes[payload] | (result.Bytes[payload + 1] << 8));
    }
    std::uint8_t decoded[tx::kReceiveBufferSize];
    const int length = tx::DecodeAsciiAnswer(result.Bytes.data(), count, decoded, tx::kReceiveBufferSize);
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += decoded[i];
    return length >= 1 && (sum & 0xFF) == 0;
}

enum class Tool { Monitor, Recorder, ProtocolDialog };

tx::LinkPolicy PolicyOf(Tool tool) {
    switch (tool) {
        case Tool::Monitor: return tx::MonitorLinkPolicy();
        case Tool::Recorder: return tx::RecorderLinkPolicy();
        case Tool::ProtocolDialog: break;
    }
    return tx::ProtocolLinkPolicy();
}

int TimeoutTicksOf(Tool tool, bool isRtu, int baud) {
    switch (tool) {
        case Tool::Monitor: return tx::MonitorTimeoutTicks(isRtu, baud, tx::MonitorRequestKind::Read);
        case Tool::Recorder: return tx::RecorderTimeoutTicks(isRtu, baud);
        case Tool::ProtocolDialog: break;
    }
    return tx::ProtocolTimeoutTicks(tx::ProtocolRequestKind::Probe);
}

constexpr int kFunctions[] = {tx::kFunctionRead, tx::kFunctionWrite, tx::kFunctionIdentify, tx::kFunctionWriteAlt};
constexpr int kBauds[] = {2400, 9600, 19200, 115200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t mode = in.Next();
    const auto tool = static_cast<Tool>(mode % 3);
    const bool isRtu = (mode & 0x04) != 0;
    const int baud = kBauds[(mode >> 3) & 3];
    const int address = 1 + in.Next() % 247;

    tx::ScriptedComPort port;
    tx::ManualClock clock(1000);
    int owner = 0;
    tx::SerialLink link(port, clock, PolicyOf(tool), &owner);
    tx::CommSettings settings;
    settings.BaudRate = baud;
    settings.IsRtu = isRtu;
    settings.DataBits = isRtu ? 8 : 7;
    if (!link.Open(settings)) std::abort();

    std::uint8_t request[tx::kRequestBufferSize];
    int requestLength = 0;
    int function = tx::kFunctionRead;
    int sent = 0;
    int ended = 0;
    link.SetAnswerHandler([&](const tx::LinkResult& result) {
        ++ended;
        if (result.Count < 0 || result.Count > tx::kReceiveBufferSize) std::abort();
        switch (tool) {
            case Tool::Monitor: {
                const bool identifying = function == tx::kFunctionIdentify;
                const tx::MonitorAnswer answer = tx::CheckMonitorAnswer(isRtu, address, identifying, request,
                                                                        requestLength, result.Bytes.data(), result.Count);
                if (answer.WordCount < 0 || answer.WordCount > tx::kMaxAnswerWords) std::abort();
                if (answer.WordCount > 0 && (answer.Verdict != tx::MonitorVerdict::Good || !CheckFieldHolds(isRtu, result)))
                    std::abort();
                if (tx::NotThisRequestsAnswer(answer)) link.RejectAnswer();
                (void)tx::MonitorOutcomeText(answer);
                break;
            }
            case Tool::Recorder: {
                const tx::RecorderAnswer answer = tx::CheckRecorderAnswer(isRtu, address, result.Bytes.data(), result.Count);
                // Address, function, byte count, two registers and the check field.
                const int frame = isRtu ? 9 : 1 + 2 * 8 + 2;
                if (answer.StatusCode == tx::kRecorderGood && !CheckFieldHolds(isRtu, result, frame)) std::abort();
                if (answer.StatusCode != tx::kRecorderGood) link.RejectAnswer();
                (void)tx::RecorderFailureLine(1 + address % 10, answer.StatusCode);
                break;
            }
            case Tool::ProtocolDialog: {
                const std::string text = tx::PortAnswerTextOf(result, isRtu);
                if (!text.empty() && !tx::ProbeAnswerMatches(text, address, isRtu)) link.RejectAnswer();
                (void)tx::DeviceSettingEchoMatches(text, request, requestLength, isRtu);
                break;
            }
        }
    });

    auto send = [&] {
        function = kFunctions[in.Next() % 4];
        const int reg = in.Next() << 8 | in.Next();
        const int value = function == tx::kFunctionRead || function == tx::kFunctionIdentify ? 1 + in.Next() % 40
                                                                                              : in.Next() << 8 | in.Next();
        requestLength = tx::BuildRequest(isRtu, address, function, reg, value, request);
        tx::SendOptions options;
        options.TimeoutTicks = TimeoutTicksOf(tool, isRtu, baud);
        if (tool == Tool::Monitor) options.ExpectedLength = tx::MonitorExpectedLength(isRtu, function, value);
        if (isRtu) options.RtuGapSince = clock.NowMs();
        if (!link.Send(request, requestLength, options)) std::abort();
        ++sent;
    };

    send();
    while (!in.Empty()) {
        const std::uint8_t op = in.Next();
        switch (op >> 6) {
            case 0:
                // Each burst a tick after the last: a line noisy for long ends a settle by its bound.
                clock.Advance(tx::kTickMs);
                port.Deliver(in.Take((op & 0x3F) + 1u));
                break;
            case 1: port.FireArmedTimer(); break;
            case 2: {
                // A well-framed answer from the addressed device (or another), with the fuzzer's data.
                tx::sim::LineSettings line;
                line.IsRtu = isRtu;
                line.Address = (op & 1) != 0 ? address : in.Next();
                Bytes pdu = in.Take((op >> 1) & 0x1F);
                port.Deliver(tx::sim::FrameAnswer(line, pdu));
                break;
            }
            default:
                if (!link.Waiting()) send();
                break;
        }
        if (sent != ended + (link.Waiting() ? 1 : 0)) std::abort();
    }
    // Every request ends within a few time-outs, however it stands: the settle of the line, the answer's
    // time-out and the monitor's extra period for a short RTU answer.
    for (int i = 0; i < 4 && link.Waiting(); ++i) port.FireArmedTimer();
    if (link.Waiting() || ended != sent) std::abort();
    return 0;
}
