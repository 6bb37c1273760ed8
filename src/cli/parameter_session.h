#pragma once
// A parameter transfer of txcli (backup, restore): the monitor engine on the serial port with one slot
// switched on at the controller's address, the parameter hooks attached, and the transfer's progress and
// messages on standard error. The operator's questions are answered by the command line.
#include <functional>
#include <optional>
#include <string>

#include "cli/port_options.h"
#include "core/prompter.h"
#include "device/parameter_image.h"

namespace tx {
class MonitorEngine;
class ParameterTransfer;
}  // namespace tx

namespace tx::cli {

// Prints messages to standard error and answers every question with `yes`.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(bool yes) : yes_(yes) {}
    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    bool Answer(const std::string& text);
    bool yes_;
};

// The backup file's 260 bytes, whatever its check byte; a VerbFailure with the monitor's text when it
// cannot be read or is not 260 bytes long.
ParameterImage ReadBackupFile(const std::string& path);

enum class SessionTransfer { Upload, Download, Broadcast };

// Runs one transfer with the device at `address` selected: waits for its first parameter block, starts
// the transfer as the menu entry would, and runs until it has ended. `image` is what a download writes and
// what an upload fills. Returns when the transfer went through to its end; throws VerbFailure when the
// port cannot be opened, the device never answers, or the transfer is refused or dropped.
void RunParameterSession(const PortOptions& port, int address, SessionTransfer transfer, ParameterImage& image,
                         Prompter& prompter);

// A transfer of a monitor session: what it starts and how it ends.
class MonitorSessionTask {
public:
    virtual ~MonitorSessionTask() = default;
    // Once the parameter hooks are attached; a task that serves call-backs of its own attaches them here.
    virtual void Attach(MonitorEngine& /*engine*/, ParameterTransfer& /*transfers*/) {}
    // Before the engine goes.
    virtual void Detach() {}
    // With the device's first parameter block read: starts the transfer; an empty text when it started,
    // otherwise why not.
    virtual std::string Start() = 0;
    // After each transaction while it runs: nothing while it goes on, an empty text when it went through to
    // its end, otherwise why it failed.
    virtual std::optional<std::string> Outcome() = 0;
};

// Runs `task` as RunParameterSession runs its transfers; `image` is the session's parameter image.
void RunMonitorSession(const PortOptions& port, int address, ParameterImage& image, Prompter& prompter,
                       MonitorSessionTask& task);

}  // namespace tx::cli
