#pragma once
// How the protocol dialog runs its transactions: its link policy, its answer time-outs and the text it
// makes of an answer.
#include <string>

#include "link/serial_link.h"

namespace tx {

// The dialog's re-arm after every burst: an RTU answer there ends only by this silence.
inline constexpr int kProtocolRearmTicks = 2;

// Send, then arm; kProtocolRearmTicks after every burst; RTU answers end only by silence, and whatever
// arrived before the silence is handed over in ASCII too; no settling after a time-out. PortOwner 2.
LinkPolicy ProtocolLinkPolicy();

// What a dialog request is, as far as its answer time-out depends on it.
enum class ProtocolRequestKind {
    Probe,          // one probe of the automatic search
    DeviceSetting,  // a write that changes a device's address or line settings
};

// Answer time-out in 55 ms ticks: Probe 2; DeviceSetting 18 (the link re-arms with 2 once bytes arrive).
int ProtocolTimeoutTicks(ProtocolRequestKind kind);

// The dialog's PortAnswerText: ASCII bytes other than CR and LF as they are, or each RTU byte as two
// upper-case hexadecimal characters.
std::string PortAnswerTextOf(const LinkResult& result, bool isRtu);

}  // namespace tx
