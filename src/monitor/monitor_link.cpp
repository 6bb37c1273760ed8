/*
 * Gives the serial link the monitor's fixed policy, its answer time-out by framing, baud rate and
 * request kind, and the answer length to await by framing, function and count.
 */
#include "monitor/monitor_link.h"

#include "core/app_state.h"

namespace tx {

LinkPolicy MonitorLinkPolicy() {
    LinkPolicy policy;
    policy.PortOwner = kPortMonitor;
    policy.ArmThenSend = true;
    policy.RearmTicks = 0;
    policy.RtuEndsByLength = true;
    policy.ShortRtuGrace = true;
    policy.AsciiSilenceAnswers = false;
    policy.HoldUnanswered = true;
    return policy;
}

int MonitorTimeoutTicks(bool isRtu, int baudRate, MonitorRequestKind kind) {
    if (isRtu) return RtuAnswerTimeoutTicks(baudRate);
    // RTU ignores the kind; in ASCII, Broadcast is tested before Write.
    if (kind == MonitorRequestKind::Broadcast) return 5;
    if (kind == MonitorRequestKind::Write) return 50;
    return 18;
}

int MonitorExpectedLength(bool isRtu, int function, int value) {
    const bool read = function == kFunctionRead || function == kFunctionIdentify;
    const bool write = function == kFunctionWrite || function == kFunctionWriteAlt;
    // Example: reading 4 words expects an RTU answer of 13 and an ASCII answer of 27.
    if (isRtu) return read ? 2 * value + 5 : write ? 8 : 3;
    return read ? 4 * value + 11 : write ? 17 : 5;
}

}  // namespace tx
