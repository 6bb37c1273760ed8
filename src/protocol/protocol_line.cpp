/*
 * Hands a finished transaction on ComPortMain to the dialog: the answer text first, then the
 * result, then the dialog's operation.
 */
#include "protocol/protocol_line.h"
#include "protocol/protocol_link.h"

namespace tx {

void DeliverProtocolAnswer(AppState& state, ProtocolLine& line, const LinkResult& result) {
    state.PortAnswerText = PortAnswerTextOf(result, line.Link.IsRtu());
    line.LastResult = result;
    if (line.AnswerOperation) line.AnswerOperation();
}

}  // namespace tx
