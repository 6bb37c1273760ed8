#pragma once
// A Prompter for tests: records every text it is asked to show and answers questions as scripted.
#include <string>
#include <vector>

#include "core/prompter.h"

namespace tx::test {

class RecordingPrompter : public Prompter {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        Messages.push_back(text);
        Captions.push_back(caption);
    }
    bool ConfirmOkCancel(const std::string& text, const std::string& /*caption*/) override {
        Questions.push_back(text);
        return Answer;
    }
    bool AskYesNo(const std::string& text, const std::string& /*caption*/) override {
        Questions.push_back(text);
        return Answer;
    }

    std::vector<std::string> Messages;
    std::vector<std::string> Captions;  // of the messages, in the same order
    std::vector<std::string> Questions;
    bool Answer = true;  // what every question is answered with
};

}  // namespace tx::test
