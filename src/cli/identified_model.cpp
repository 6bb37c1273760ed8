/*
 * Asks the controller at the link's address for its identification and turns the answer into a
 * model code. RequireModel chains the two and throws VerbFailure when the transaction fails or no
 * known model is named.
 */
#include "cli/identified_model.h"

#include "cli/verb_registry.h"
#include "link/frame_codec.h"

namespace tx::cli {

namespace {
constexpr int kIdentificationRegister = 0x0012;
constexpr int kIdentificationWords = 3;
}  // namespace

TransactionOutcome AskIdentification(CliLink& link) {
    return link.Run(kFunctionIdentify, kIdentificationRegister, kIdentificationWords);
}

ModelCode ModelOfIdentification(const MonitorAnswer& id) {
    if (id.Verdict == MonitorVerdict::ModelA) return kModelA;
    // A missing word is passed as -1, so an answer with fewer than two words still reaches
    // IdentifiedModel.
    return IdentifiedModel(id.WordCount > 0 ? id.Words[0] : -1, id.WordCount > 1 ? id.Words[1] : -1);
}

ModelCode RequireModel(CliLink& link) {
    const TransactionOutcome outcome = AskIdentification(link);
    if (!outcome.Good()) throw VerbFailure(outcome.Text());
    const ModelCode model = ModelOfIdentification(outcome.Answer);
    if (!IsKnownModel(model)) throw VerbFailure("the identification names no known model");
    return model;
}

}  // namespace tx::cli
