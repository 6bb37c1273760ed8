#pragma once
// txcli publish: a set value that arrives from the broker becomes one write of the controller's SV
// register, addressed to that controller (the engine's selection stays as it is), in the units its state
// is published in: the number at the controller's decimals, as `txcli write` would send it. Refused before
// the wire: a controller that does not answer or is not identified, a model C at "All Lock", a value with
// more decimals than the controller shows (never rounded), a value its register cannot hold, a controller
// whose communication write is known to be off. The rest goes out, and the controller's own answer (its
// echo, its refusal, or none) is the result, told once per request. One request at a time, in the order
// they came; a newer set value for a controller replaces its older one still waiting (which is told so).
// The text is a number already (publish::CheckSetValue).
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "cli/monitor_console.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_engine.h"

namespace tx::cli {

class SvWriteBridge : public RequestListener {
public:
    using ResultSink = std::function<void(int address, const std::string& request, bool ok, const std::string& reason)>;

    SvWriteBridge(MonitorEngine& engine, const ConsoleMonitorView& view, ResultSink sink)
        : engine_(engine), view_(view), sink_(std::move(sink)) {}
    ~SvWriteBridge() override;

    // The set value `text` for the controller at `address` (one of the watched addresses).
    void Request(int address, std::string text);
    // After each transaction of the engine: a controller that was not identified yet may be now.
    void Transaction(const TransactionReport& report);
    // The engine ends the write.
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override;

    bool Busy() const { return current_.has_value() || !waiting_.empty(); }

private:
    struct Pending {
        int Address = 0;
        std::string Text;
    };
    int SlotOf(int address) const;
    void StartNext();
    // Queues the write of the current request, or answers it at once.
    void Write(int slot);
    void Finish(bool ok, const std::string& reason);

    MonitorEngine& engine_;
    const ConsoleMonitorView& view_;
    ResultSink sink_;
    std::deque<Pending> waiting_;
    std::optional<Pending> current_;
    bool writing_ = false;
};

}  // namespace tx::cli
