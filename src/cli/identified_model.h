#pragma once
// The model of the controller at the link's address, for the txcli verbs that speak a model's registers.
#include "cli/one_transaction.h"
#include "device/model_code.h"

namespace tx::cli {

// Sends the identification read as the monitor does (model A answers it with an exception or function
// 0x77). Throws VerbFailure when it fails or names no known model.
ModelCode RequireModel(CliLink& link);

}  // namespace tx::cli
