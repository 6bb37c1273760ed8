#pragma once
// The protocol dialog's use of the main window's port ComPortMain: the transaction link on that port, and the
// dialog's answer operation, which runs with PortAnswerText filled once an answer has ended (or timed out).
#include <functional>

#include "core/app_state.h"
#include "link/serial_link.h"

namespace tx {

struct ProtocolLine {
    explicit ProtocolLine(SerialLink& link) : Link(link) {}

    SerialLink& Link;
    // Set by the dialog while it searches or changes a device; empty otherwise.
    std::function<void()> AnswerOperation;
    // How the last transaction ended, with its bytes as received: an identification is checked as the
    // monitor checks it, and an echo that went wrong is told apart from silence.
    LinkResult LastResult;
};

// ComPortMainTrigger's end of an answer: PortAnswerText becomes the answer as the dialog reads it (ASCII
// without CR and LF, RTU as hexadecimal pairs), LastResult the transaction's end, then the dialog's answer
// operation runs.
void DeliverProtocolAnswer(AppState& state, ProtocolLine& line, const LinkResult& result);

}  // namespace tx
