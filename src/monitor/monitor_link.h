#pragma once
// How the monitor runs its transactions: its link policy, its answer time-outs and the length of the answer
// it waits for.
#include "link/serial_link.h"

namespace tx {

// Arm, then send; the request's time-out again after every burst; an RTU answer ends at its length goal, and
// a short one that falls silent gets one more period; ASCII without LF is no answer; after a time-out the
// line settles for a late answer. PortOwner 3.
LinkPolicy MonitorLinkPolicy();

// What a monitor request is, as far as its answer time-out depends on it.
enum class MonitorRequestKind {
    Read,       // every poll read and every other request
    Write,      // a queued single write, an unlock write or a level-key write
    Broadcast,  // a download item to address 0 (no answer comes)
};

// Answer time-out in 55 ms ticks: RTU 2 at 9600 bit/s and above, else 3; ASCII Broadcast 5, Write 50,
// otherwise 18.
int MonitorTimeoutTicks(bool isRtu, int baudRate, MonitorRequestKind kind);

// The full length of the answer to a request (SendOptions::ExpectedLength): functions 3 and 103 RTU
// 2 x value + 5, ASCII 4 x value + 11; functions 6 and 104 RTU 8, ASCII 17; any other RTU 3, ASCII 5.
int MonitorExpectedLength(bool isRtu, int function, int value);

}  // namespace tx
