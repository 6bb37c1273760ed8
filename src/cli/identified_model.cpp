#include "cli/identified_model.h"

#include "cli/verb_registry.h"
#include "link/frame_codec.h"

namespace tx::cli {

namespace {
constexpr int kIdentificationRegister = 0x0012;
constexpr int kIdentificationWords = 3;
}  // namespace

ModelCode RequireModel(CliLink& link) {
    const MonitorAnswer id = link.Require(kFunctionIdentify, kIdentificationRegister, kIdentificationWords);
    if (id.Verdict == MonitorVerdict::ModelA) return kModelA;
    const ModelCode model = IdentifiedModel(id.WordCount > 0 ? id.Words[0] : -1, id.WordCount > 1 ? id.Words[1] : -1);
    if (!IsKnownModel(model)) throw VerbFailure("the identification names no known model");
    return model;
}

}  // namespace tx::cli
