#pragma once
// One line of text for a logged frame, the same in the traffic log window, its saved text and txcli --trace:
//   14:02:11.123  TX  3A 30 31 ... 0D 0A  ":010347000002B3\r\n"
//   14:02:11.190  RX  3A 30 31 ... 0D 0A  ":01030400FA012CD1\r\n"  answer complete
// Time of day with milliseconds, direction, the bytes in hexadecimal, for ASCII framing the text with every
// byte outside printable ASCII escaped (\r, \n, \xNN), and for a received frame the transaction's end in
// words. The line is bounded by the frame's kept bytes and holds no control character.
#include <string>

#include "link/traffic_sink.h"

namespace tx {

std::string TrafficEndText(TrafficEnd end, int length);
std::string TrafficLine(const TrafficFrame& frame);

}  // namespace tx
