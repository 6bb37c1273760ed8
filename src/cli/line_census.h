#pragma once
// Which controllers a line holds, and of which model: each address asked for its identification, as the
// monitor asks it. Before a broadcast, which every controller on the line takes by its own model's
// register map, and before an addressed write to each of a list of controllers.
#include <ostream>
#include <string>
#include <vector>

#include "cli/one_transaction.h"
#include "cli/port_options.h"
#include "device/model_code.h"

namespace tx::cli {

struct LineController {
    int Address = 0;
    ModelCode Model = kModelUnknown;  // unknown: it answered, but not with an identification
    std::string Answer;               // for an unknown one, what went wrong
};

struct LineCensus {
    std::vector<LineController> Found;  // in address order
    std::vector<int> Silent;            // addresses that did not answer
};

// Asks every address of `addresses` in turn on the port of `port`, at the monitor's pace for a few named
// controllers or the bus search's for the whole line. Each controller found, and a progress line every few
// addresses, go to `progress`. Throws VerbFailure when the port cannot be opened or is lost.
LineCensus TakeLineCensus(const PortOptions& port, const std::vector<int>& addresses, LinkPace pace,
                          std::ostream& progress);

// Why a broadcast of a backup of `imageModel` must not go out on the line of `census`: a controller of
// another model (named), one whose model is not known, or (when `listed`, the caller having named every
// controller on the line) a named one that does not answer. Empty when it may.
std::string BroadcastRefusal(ModelCode imageModel, const LineCensus& census, bool listed);

}  // namespace tx::cli
