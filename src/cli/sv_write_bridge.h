#pragma once
// txcli publish: a set value that arrives from the broker becomes the same checked write as the parameter
// panel's SV entry. The controller is selected (which reads its parameter block, so the entry rule knows
// its input), the entry rule decides (a value that is not a number or does not fit, a device whose
// communication write is off), the engine sends it with its repeats, and its end (the echo, or the device's
// refusal, or no answer) is told once per request. One request at a time, in the order they came; a newer
// set value for a controller replaces its older one still waiting (which is told so). A model C at "All
// Lock" is refused with that reason, and a value with more decimals than the controller shows is refused
// rather than rounded. The text is a number already (publish::CheckSetValue).
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "cli/monitor_console.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_engine.h"
#include "parameters/parameter_editor.h"

namespace tx::cli {

class SvWriteBridge : public RequestListener {
public:
    using ResultSink = std::function<void(int address, const std::string& request, bool ok, const std::string& reason)>;

    // A selected device whose parameter block does not come within this many transactions is given up.
    static constexpr int kMaxTransactionsToBlock = 200;

    SvWriteBridge(MonitorEngine& engine, const ParameterEditor& editor, const ConsoleMonitorView& view,
                  ResultSink sink)
        : engine_(engine), editor_(editor), view_(view), sink_(std::move(sink)) {}
    ~SvWriteBridge() override;

    // The set value `text` for the controller at `address` (one of the watched addresses).
    void Request(int address, std::string text);
    // After each transaction of the engine.
    void Transaction(const TransactionReport& report);
    // The engine ends the write.
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override;

    bool Busy() const { return current_.has_value() || !waiting_.empty(); }

private:
    enum class Phase { Selecting, Writing };
    struct Pending {
        int Address = 0;
        std::string Text;
        Phase Step = Phase::Selecting;
        int Waited = 0;
    };
    int SlotOf(int address) const;
    void StartNext();
    void Write();
    void Finish(bool ok, const std::string& reason);

    MonitorEngine& engine_;
    const ParameterEditor& editor_;
    const ConsoleMonitorView& view_;
    ResultSink sink_;
    std::deque<Pending> waiting_;
    std::optional<Pending> current_;
    int blockSlot_ = kNoSlot;  // the selected slot whose parameter block has been read since it was selected
};

}  // namespace tx::cli
