#pragma once
// The program's Prompter: real message boxes over the active window, titled with the application's name.
#include "core/prompter.h"

namespace tx {

class MessageBoxPrompter : public Prompter {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
};

}  // namespace tx
