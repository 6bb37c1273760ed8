#pragma once
// Message boxes as a seam: windows and engines ask a Prompter, the program gives them one backed by real
// message boxes, and tests give them one that records the texts and answers as scripted.
#include <string>

namespace tx {

class Prompter {
public:
    virtual ~Prompter() = default;

    // A simple message box with an OK button; an empty caption gives the program's name.
    virtual void ShowMessage(const std::string& text, const std::string& caption = {}) = 0;
    // The same box, but the caller goes on at once and the box stays until OK: an end told from inside
    // the bus's handlers must not hold the bus while the operator reads it. Without boxes of their own,
    // prompters show it as ShowMessage does.
    virtual void Tell(const std::string& text, const std::string& caption = {}) { ShowMessage(text, caption); }
    // OK/Cancel; true for OK.
    virtual bool ConfirmOkCancel(const std::string& text, const std::string& caption = {}) = 0;
    // Yes/No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption = {}) = 0;
};

}  // namespace tx
