/*
 * Supplies the protocol dialog's link policy, its answer time-outs by request kind, and the text
 * it makes from an answer's bytes.
 */
#include "protocol/protocol_link.h"

#include "core/app_state.h"
#include "core/conversions.h"

namespace tx {

LinkPolicy ProtocolLinkPolicy() {
    LinkPolicy policy;
    policy.PortOwner = kPortProtocol;
    policy.ArmThenSend = false;
    policy.RearmTicks = kProtocolRearmTicks;
    policy.RtuEndsByLength = false;
    policy.ShortRtuGrace = false;
    policy.AsciiSilenceAnswers = true;
    policy.HoldUnanswered = false;
    return policy;
}

// A device-setting write waits 18 ticks for its answer; a probe waits 2.
int ProtocolTimeoutTicks(ProtocolRequestKind kind) { return kind == ProtocolRequestKind::DeviceSetting ? 18 : 2; }

std::string PortAnswerTextOf(const LinkResult& result, bool isRtu) {
    std::string text;
    for (int i = 0; i < result.Count; ++i) {
        const std::uint8_t byte = result.Bytes[static_cast<std::size_t>(i)];
        if (isRtu) {
            text += ByteToHex(byte);
        } else if (byte != 0x0D && byte != 0x0A) {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

}  // namespace tx
