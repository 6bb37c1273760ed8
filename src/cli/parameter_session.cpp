/*
 * Runs a parameter transfer from the command line: a console prompter answers the operator's
 * questions from the --yes flag, and a backup file is loaded into an image. RunMonitorSession
 * builds a monitor engine on the device port with one slot at the controller's address, drives it
 * in an event loop and watches every transaction. The task, here ParameterTask, is started once
 * the parameter panel is shown and asked for its outcome after each transaction until it has one.
 * The image is copied back to the caller however the session ends.
 */
#include "cli/parameter_session.h"

#include <iostream>
#include <memory>

#include "cli/event_loop.h"
#include "cli/monitor_console.h"
#include "cli/trace_option.h"
#include "cli/verb_registry.h"
#include "core/app_state.h"
#include "core/file_chooser.h"
#include "core/message_texts.h"
#include "device/parameter_file.h"
#include "device/access_registers.h"
#include "link/qt/device_port.h"
#include "link/steady_clock.h"
#include "monitor/monitor_engine.h"
#include "parameters/download_plan.h"
#include "parameters/parameter_tool.h"

namespace tx::cli {
namespace {

// A device whose parameter block is never read (a model C at a restricting security level) is given up.
constexpr int kMaxTransactionsBeforeBlock = 200;

// The progress line as one line per tenth on standard error.
class ConsoleProgress : public ProgressLineView {
public:
    // Prints only when the tenth or the label changes: Bar 437 gives tenth 4, printed once as "40
    // %". A hidden line records tenth -1 and prints nothing.
    void ShowProgressLine(const ProgressLine& line) override {
        const int tenth = line.Visible ? line.Bar / 100 : -1;
        if (tenth == lastTenth_ && line.Label == lastLabel_) return;
        lastTenth_ = tenth;
        lastLabel_ = line.Label;
        if (line.Visible) std::cerr << line.Label << ' ' << tenth * 10 << " %\n";
    }

private:
    // Starts at the value a hidden line records, so a hidden line with an empty label at the start
    // prints nothing.
    int lastTenth_ = -1;
    std::string lastLabel_;
};

}  // namespace

ParameterImage ReadBackupFile(const std::string& path) {
    ParameterImage image;
    // Each failed read becomes a VerbFailure with the monitor's text and the path; only Loaded
    // returns the image.
    switch (ReadParameterFile(path, image)) {
        case ParameterFileResult::CannotOpen: throw VerbFailure(std::string(msg::kFileOpenSeekReadError) + ": " + path);
        case ParameterFileResult::WrongLength: throw VerbFailure(std::string(msg::kFileContentError) + " " + path);
        case ParameterFileResult::ReadFailed: throw VerbFailure(std::string(msg::kFileReadToBufferError) + ": " + path);
        case ParameterFileResult::Loaded: break;
    }
    return image;
}

void ConsolePrompter::ShowMessage(const std::string& text, const std::string& /*caption*/) {
    std::cerr << text << '\n';
}

bool ConsolePrompter::ConfirmOkCancel(const std::string& text, const std::string& /*caption*/) { return Answer(text); }

bool ConsolePrompter::AskYesNo(const std::string& text, const std::string& /*caption*/) { return Answer(text); }

// Echoes the question together with the answer given, so a run without --yes shows which question
// stopped it.
bool ConsolePrompter::Answer(const std::string& text) {
    std::cerr << text << (yes_ ? " yes (--yes)\n" : " no (give --yes to go on)\n");
    return yes_;
}

namespace {

// UPLOAD, WRITE TO SELECTED DEVICE or WRITE TO ALL CONNECTED DEVICE, as the menu entry starts it.
class ParameterTask : public MonitorSessionTask {
public:
    explicit ParameterTask(SessionTransfer transfer) : transfer_(transfer) {}

    void Attach(MonitorEngine& /*engine*/, ParameterTransfer& transfers) override { transfers_ = &transfers; }
    // A click reports a refusal only by not starting: Running() right after it tells which.
    std::string Start() override {
        if (transfer_ == SessionTransfer::Upload) {
            transfers_->UPLOAD1Click();
            return transfers_->Running() ? "" : "upload refused";
        }
        transfers_->DOWNLOAD1Click(transfer_ == SessionTransfer::Broadcast);
        return transfers_->Running() ? "" : "write refused";
    }
    // The transfer's own end, as the panel tells it.
    std::optional<std::string> Outcome() override {
        // Nothing while running; with no ending recorded, the click never started a transfer.
        if (transfers_->Running()) return std::nullopt;
        const std::optional<RequestEnding>& ending = transfers_->LastEnding();
        if (!ending) return "the transfer did not start";
        if (ending->End == RequestEnd::Done) return "";
        const bool upload = transfer_ == SessionTransfer::Upload;
        // Done counts the items written before the stop, so a download names the failed item as
        // Done + 1: Done 4 of 10 reads "writing stopped at item 5 of 10"; an upload reports the
        // count it reached.
        return (upload ? "upload stopped after " : "writing stopped at item ") +
               std::to_string(ending->Done + (upload ? 0 : 1)) + " of " + std::to_string(ending->Of) + ": " +
               ending->Reason;
    }

private:
    SessionTransfer transfer_;
    ParameterTransfer* transfers_ = nullptr;
};

}  // namespace

void RunParameterSession(const PortOptions& port, int address, SessionTransfer transfer, ParameterImage& image,
                         Prompter& prompter) {
    ParameterTask task(transfer);
    RunMonitorSession(port, address, image, prompter, task);
}

void RunMonitorSession(const PortOptions& port, int address, ParameterImage& image, Prompter& prompter,
                       MonitorSessionTask& task) {
    EventLoop loop;
    AppState state;
    state.CommSettings = port.Settings;
    state.Config.Echo = port.Echo;
    SystemClock clock;
    DevicePort comPort(nullptr);
    comPort.SetDevicePath(port.Path);
    ConsoleMonitorView view({address, 1, 1, 1});
    MonitorEngine engine(comPort, clock, state, view);
    engine.SetTrafficSink(TraceSink());
    NoFileChooser files;  // the FILE menu is not used here
    ParameterTool tool(engine, view, prompter, files);
    tool.Image() = image;
    ConsoleProgress progress;
    tool.SetViews(nullptr, &progress);
    task.Attach(engine, tool.Transfer());
    // The task goes before the engine, and the caller gets the image as the session left it.
    struct EndOfSession {
        MonitorSessionTask& Task;
        ParameterTool& Tool;
        ParameterImage& Image;
        // Runs on every way out, a thrown VerbFailure included, because atEnd is destroyed before
        // the tool and engine declared above it.
        ~EndOfSession() {
            Task.Detach();
            Tool.Detach();
            Image = Tool.Image();
        }
    } atEnd{task, tool, image};

    enum class Phase { Waiting, Running, Done, Failed };
    Phase phase = Phase::Waiting;
    std::string failure;
    int waited = 0;
    MonitorState& s = engine.State();

    // Every end of the session passes through here: the monitor stops so no further transaction
    // starts, Quit ends loop.Run below, and the reason is kept for the throw after it.
    auto finish = [&](Phase end, std::string why = {}) {
        phase = end;
        failure = std::move(why);
        engine.StopMonitor();
        loop.Quit();
    };
    engine.SetTransactionObserver([&](const TransactionReport&) {
        // The checks run in order, so a controller that stops answering fails the session in any
        // phase.
        loop.Alive();
        if (s.ConnectedCount == 0) return finish(Phase::Failed, "the controller at address " +
                                                                    std::to_string(address) + " stopped answering");
        // Counts transactions while waiting; the 201st one without the parameter panel shown ends
        // the session.
        if (phase == Phase::Waiting && !s.ParameterPanelShown && ++waited > kMaxTransactionsBeforeBlock) {
            return finish(Phase::Failed, "no parameter block from the controller at address " + std::to_string(address));
        }
        if (phase == Phase::Waiting && s.ParameterPanelShown) {
            // The device's model, firmware and COM write switch are known: start as the menu entry would.
            std::string refusal = task.Start();
            if (!refusal.empty()) return finish(Phase::Failed, std::move(refusal));
            phase = Phase::Running;
            return;
        }
        if (phase != Phase::Running) return;
        if (std::optional<std::string> outcome = task.Outcome()) {
            if (outcome->empty()) return finish(Phase::Done);
            return finish(Phase::Failed, std::move(*outcome));
        }
    });

    // Switches on the one slot; a port that failed to open shows in the view's PortError before
    // the loop runs.
    engine.ResetMonitor();
    engine.ToggleSlot(0);
    if (!view.PortError().empty()) throw VerbFailure(view.PortError());
    loop.Run();
    // Stops the monitor again for a loop that ended without passing through finish.
    engine.StopMonitor();
    if (!view.PortError().empty()) throw VerbFailure(view.PortError());
    if (phase == Phase::Done) return;
    if (phase == Phase::Failed) throw VerbFailure(failure);
    // The loop ended with no outcome from the observer, which is reported as a missing parameter
    // block.
    throw VerbFailure("no parameter block from the controller at address " + std::to_string(address));
}

}  // namespace tx::cli
