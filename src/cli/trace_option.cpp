/*
 * Handles --trace: TraceScope removes every --trace from the arguments and, if there was one, puts
 * a StreamSink on the error stream into a process-wide pointer. TraceSink and TraceNote use that
 * pointer until the scope ends. Each frame becomes one traffic-log line, each note an indented
 * line, and both are flushed at once.
 */
#include "cli/trace_option.h"

#include <algorithm>

#include "link/traffic_line.h"

namespace tx::cli {

class TraceScope::StreamSink : public TrafficSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void Take(const TrafficFrame& frame) override { out_ << TrafficLine(frame) << '\n' << std::flush; }
    void Note(const std::string& text) { out_ << "              --  " << text << '\n' << std::flush; }

private:
    std::ostream& out_;
};

namespace {
TraceScope::StreamSink* gTraceSink = nullptr;  // the one verb that runs in this process at a time
}  // namespace

TrafficSink* TraceSink() { return gTraceSink; }

void TraceNote(const std::string& text) {
    if (gTraceSink != nullptr) gTraceSink->Note(text);
}

TraceScope::TraceScope(std::vector<std::string>& args, std::ostream& err) {
    const auto end = std::remove(args.begin(), args.end(), std::string("--trace"));
    // Without --trace the scope holds no sink and leaves the global pointer null.
    if (end == args.end()) return;
    args.erase(end, args.end());
    sink_ = std::make_unique<StreamSink>(err);
    gTraceSink = sink_.get();
}

TraceScope::~TraceScope() {
    if (sink_) gTraceSink = nullptr;
}

}  // namespace tx::cli
