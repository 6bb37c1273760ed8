#pragma once
// How the recorder runs its transactions: its link policy and its answer time-out.
#include "link/serial_link.h"

namespace tx {

// Arm, then send; the request's time-out again after every burst; an RTU answer ends at its length goal or
// by silence, without a further period; ASCII without LF is no answer; after a time-out the line settles
// for a late answer. PortOwner 4.
LinkPolicy RecorderLinkPolicy();

// Answer time-out in 55 ms ticks: RTU 2 at 9600 bit/s and above, else 3; ASCII 15.
int RecorderTimeoutTicks(bool isRtu, int baudRate);

}  // namespace tx
