#pragma once
// The program's Prompter: real message boxes titled with the application's name, over the window that asks
// (a prompter is given to one window), or over the active window when no window is named. That window is
// on top again when the box closes. Every box is wide enough for its whole title in the title bar.
#include <functional>

#include "core/prompter.h"

class QMessageBox;
class QWidget;

namespace tx {

class MessageBoxPrompter : public Prompter {
public:
    using Owner = std::function<QWidget*()>;

    explicit MessageBoxPrompter(Owner owner = {}) : owner_(std::move(owner)) {}
    void SetOwner(Owner owner) { owner_ = std::move(owner); }

    void ShowMessage(const std::string& text, const std::string& caption) override;
    // Modal to its window only, and shown without waiting: the event loop, and the bus, go on meanwhile.
    void Tell(const std::string& text, const std::string& caption) override;
    bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    QWidget* OwnerWindow() const;
    int Ask(int icon, const std::string& text, const std::string& caption, int buttons);

    Owner owner_;
};

// A box over `owner` (may be null) whose width leaves room for its title in a window manager's title bar.
QMessageBox* MakeMessageBox(int icon, const std::string& text, const std::string& caption, int buttons,
                            QWidget* owner);

}  // namespace tx
