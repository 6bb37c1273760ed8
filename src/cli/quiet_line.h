#pragma once
// A txcli verb may start on a line that another program left busy: a client killed while its request was
// on the wire leaves the answer on its way. So a verb's first request leaves only once the line has been
// quiet for a moment. No Qt: the port's events come through a LinePump.
#include "link/clock.h"
#include "link/com_port.h"
#include "link/traffic_sink.h"

namespace tx::cli {

// The quiet the line must keep before the first request, and how long a line that keeps sending may hold
// it back before the verb gives up.
inline constexpr int kQuietLineMs = 100;
inline constexpr int kQuietLineBoundMs = 3000;
// How often the port is looked at while the line must go quiet.
inline constexpr int kQuietLineStepMs = 10;

// Delivers the port's events while a verb waits.
class LinePump {
public:
    virtual ~LinePump() = default;
    // Delivers events until Stop(); false when the line kept the run busy for too long without an end.
    virtual bool Run() = 0;
    virtual void Stop() = 0;
    // Lets `ms` pass while the port's events are delivered.
    virtual void Pass(int ms) = 0;
};

// Returns once the open port has received nothing for kQuietLineMs. What arrives meanwhile is read (a link
// leaves bytes that come between requests in the port) and told to `trace` as one dropped frame. Throws
// VerbFailure when the line has not gone quiet within kQuietLineBoundMs.
void AwaitQuietLine(ComPort& port, Clock& clock, LinePump& pump, bool isRtu, TrafficSink* trace);

}  // namespace tx::cli
