/*
 * Builds the recorder's link policy one field at a time and chooses its answer time-out in ticks,
 * leaving the RTU figure to the baud-rate rule.
 */
#include "recorder/recorder_link.h"

#include "core/app_state.h"

namespace tx {

LinkPolicy RecorderLinkPolicy() {
    LinkPolicy policy;
    policy.PortOwner = kPortRecorder;
    policy.ArmThenSend = true;
    policy.RearmTicks = 0;
    policy.RtuEndsByLength = true;
    policy.ShortRtuGrace = false;
    policy.AsciiSilenceAnswers = false;
    policy.HoldUnanswered = true;
    return policy;
}

// ASCII answers always get a fixed 15 ticks, whatever the baud rate.
int RecorderTimeoutTicks(bool isRtu, int baudRate) { return isRtu ? RtuAnswerTimeoutTicks(baudRate) : 15; }

}  // namespace tx
