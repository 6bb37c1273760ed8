#pragma once
// The model of the controller at the link's address, for the txcli verbs that speak a model's registers.
#include "cli/one_transaction.h"
#include "device/model_code.h"

namespace tx::cli {

// Sends the identification read as the monitor does (model A answers it with an exception or function
// 0x77), and returns how it ended.
TransactionOutcome AskIdentification(CliLink& link);

// The model a good identification answer names, or unknown.
ModelCode ModelOfIdentification(const MonitorAnswer& id);

// The identification, which must name a known model: VerbFailure when it fails or names none.
ModelCode RequireModel(CliLink& link);

}  // namespace tx::cli
