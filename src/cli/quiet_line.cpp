/*
 * Holds a verb back until the line is quiet: bytes that arrive meanwhile are read, kept as one
 * dropped frame, and handed to the trace, while the pump lets time pass in steps of
 * kQuietLineStepMs.
 */
#include "cli/quiet_line.h"

#include "cli/verb_registry.h"

namespace tx::cli {
namespace {

constexpr char kLineNeverQuiet[] =
    "The line did not go quiet before the first request (bytes kept arriving for 3 s): check that no other "
    "master or program is sending on the line";

}  // namespace

void AwaitQuietLine(ComPort& port, Clock& clock, LinePump& pump, bool isRtu, TrafficSink* trace) {
    TrafficFrame dropped;
    dropped.Direction = TrafficDirection::Received;
    dropped.End = TrafficEnd::Dropped;
    dropped.IsRtu = isRtu;
    const std::int64_t start = clock.NowMs();
    std::int64_t quietSince = start;
    for (;;) {
        while (port.BytesWaiting() > 0) {
            const std::uint8_t byte = port.ReadChar();
            if (dropped.Length == 0) dropped.Time = clock.Local();
            // Bytes past kTrafficFrameBytes are counted in Length but not stored.
            if (dropped.Length < kTrafficFrameBytes) dropped.Bytes[static_cast<std::size_t>(dropped.Length)] = byte;
            ++dropped.Length;
            quietSince = clock.NowMs();
        }
        const std::int64_t now = clock.NowMs();
        // The quiet test comes before the bound: a line whose last byte came at 2,950 ms still has
        // only 50 ms of quiet at 3,000 ms and fails, and the bytes dropped so far are traced
        // before the throw.
        if (now - quietSince >= kQuietLineMs) break;
        if (now - start >= kQuietLineBoundMs) {
            if (trace != nullptr) trace->Take(dropped);
            throw VerbFailure(kLineNeverQuiet);
        }
        pump.Pass(kQuietLineStepMs);
    }
    if (trace != nullptr && dropped.Length > 0) trace->Take(dropped);
}

}  // namespace tx::cli
