#pragma once
// txcli --trace: every frame that a verb sends or receives, and how each transaction ended, as one line on
// standard error (the traffic log's own lines). The option may stand anywhere on the command line.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/traffic_sink.h"

namespace tx::cli {

// The sink a verb attaches to its serial link: null unless --trace was given.
TrafficSink* TraceSink();
// A line of words among the frames (why a request goes again); nothing unless --trace was given.
void TraceNote(const std::string& text);

// Takes every --trace out of args; while the returned guard lives, TraceSink() writes to err.
class TraceScope {
public:
    TraceScope(std::vector<std::string>& args, std::ostream& err);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    class StreamSink;  // the frames' lines and the notes, on err

private:
    std::unique_ptr<StreamSink> sink_;
};


}  // namespace tx::cli
