#pragma once
// The requests of a one-shot txcli verb (identify, read, write, key, calibration) to one controller, free of
// Qt: the monitor's transaction (its time-outs, the extra period for a short RTU answer, its answer check)
// on a ComPort, with the port's events delivered by a LinePump.
//
// The first request leaves only once the line has been quiet (AwaitQuietLine), and an answer refused as
// none of this request's (a bad check, another address or function, cut short) makes the request be asked
// once more, once the line has settled, before the refusal is reported.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/quiet_line.h"
#include "core/comm_settings.h"
#include "core/echo_mode.h"
#include "link/clock.h"
#include "link/com_port.h"
#include "link/echo_filter.h"
#include "link/serial_link.h"
#include "link/traffic_sink.h"
#include "monitor/monitor_answer.h"

namespace tx::cli {

struct TransactionOutcome {
    bool TimedOut = false;  // nothing usable arrived (the monitor's outcome 83)
    EchoFault Echo = EchoFault::None;  // the adapter's echo failed: no answer was taken
    MonitorAnswer Answer;   // the checked answer, when something arrived

    bool Good() const;
    std::string Text() const;  // what went wrong, as the monitor's error line says it; "" when good
};

enum class LinkPace {
    Monitor,  // the monitor's answer time-outs, and the line settles after a time-out for a late answer
    Probe,    // the bus search's: a short time-out and no settle, so that every address of a line is asked
              // in under a minute; a late answer then meets the next request and fails its check
};

class OneShotLink {
public:
    using Notes = std::function<void(const std::string& text)>;

    // The link takes the port over (it becomes the port's handler). `trace` sees every frame and the bytes
    // dropped before the first request; `notes` is told, in words, why a request is asked again. Either
    // may be null.
    OneShotLink(ComPort& port, Clock& clock, LinePump& pump, const CommSettings& settings, int address,
                EchoMode echo, TrafficSink* trace, Notes notes, LinkPace pace = LinkPace::Monitor);
    OneShotLink(const OneShotLink&) = delete;
    OneShotLink& operator=(const OneShotLink&) = delete;

    // Opens the port. False, with ErrorText() saying why, when it cannot.
    bool Open();
    std::string ErrorText() const { return link_.ErrorText(); }
    // The controller the following requests go to (1 to 247).
    void SetAddress(int address) { address_ = address; }

    // Sends one request (function 3, 6 or 103) and waits for its answer or time-out. Throws VerbFailure
    // when the port is lost, or when the line never goes quiet before the first request.
    TransactionOutcome Run(int function, int reg, int value);
    // As Run; a failed transaction throws VerbFailure with its text.
    MonitorAnswer Require(int function, int reg, int value);

private:
    TransactionOutcome RunOnce(int function, int reg, int value, bool& refused);

    ComPort& port_;
    Clock& clock_;
    LinePump& pump_;
    SerialLink link_;
    CommSettings settings_;
    int address_ = 1;
    TrafficSink* trace_ = nullptr;
    Notes notes_;
    bool quietSeen_ = false;
    std::optional<std::int64_t> lastEndMs_;  // for the RTU gap before a following request
    std::optional<int> timeoutTicks_;        // the pace's, where it is not the monitor's
};

}  // namespace tx::cli
