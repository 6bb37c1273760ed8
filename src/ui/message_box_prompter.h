#pragma once
// The program's Prompter: real message boxes titled with the application's name, over the window that asks
// (a prompter is given to one window), or over the active window when no window is named. That window is
// on top again when the box closes.
#include <functional>

#include "core/prompter.h"

class QWidget;

namespace tx {

class MessageBoxPrompter : public Prompter {
public:
    using Owner = std::function<QWidget*()>;

    explicit MessageBoxPrompter(Owner owner = {}) : owner_(std::move(owner)) {}
    void SetOwner(Owner owner) { owner_ = std::move(owner); }

    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    int Ask(int icon, const std::string& text, const std::string& caption, int buttons);

    Owner owner_;
};

}  // namespace tx
