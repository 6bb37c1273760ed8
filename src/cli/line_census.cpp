/*
 * Takes a census of the controllers on a line by asking each address for its identification on one
 * link, sorting addresses into silent ones and ones that answered. BroadcastRefusal then reads a
 * census to tell whether a backup of one model may be broadcast to the whole line.
 */
#include "cli/line_census.h"

#include "cli/identified_model.h"

namespace tx::cli {

namespace {

constexpr int kProgressEvery = 25;  // addresses between two progress lines

std::string ModelText(ModelCode model) { return std::string("model ") + model; }

std::string AddressList(const std::vector<int>& addresses) {
    std::string text;
    for (const int a : addresses) text += (text.empty() ? "" : ", ") + std::to_string(a);
    return text;
}

}  // namespace

LineCensus TakeLineCensus(const PortOptions& port, const std::vector<int>& addresses, LinkPace pace,
                          std::ostream& progress) {
    LineCensus census;
    // An empty list returns an empty census without opening the port, so it cannot throw.
    if (addresses.empty()) return census;
    // The link opens once, at the first address; each later address is only set on the same link.
    PortOptions first = port;
    first.Address = addresses.front();
    CliLink link(first, pace);
    const int total = static_cast<int>(addresses.size());
    for (int i = 0; i < total; ++i) {
        const int address = addresses[static_cast<std::size_t>(i)];
        link.SetAddress(address);
        const TransactionOutcome outcome = AskIdentification(link);
        // Only a timeout makes an address silent; an answer that fails in any other way still
        // counts as a controller found.
        if (outcome.TimedOut) {
            census.Silent.push_back(address);
        } else {
            LineController found;
            found.Address = address;
            if (outcome.Good()) found.Model = ModelOfIdentification(outcome.Answer);
            // A good answer with no known model keeps "no known model"; a failed one keeps the
            // failure's own text.
            if (!IsKnownModel(found.Model)) found.Answer = outcome.Good() ? "no known model" : outcome.Text();
            progress << "address " << address << ": "
                     << (IsKnownModel(found.Model) ? ModelText(found.Model) : "answered, model not known (" + found.Answer + ")")
                     << '\n';
            census.Found.push_back(found);
        }
        // Progress lines only for lists longer than 25. With 60 addresses they come after the
        // 25th, 50th and 60th.
        if (total > kProgressEvery && ((i + 1) % kProgressEvery == 0 || i + 1 == total)) {
            progress << "identifying the controllers on the line: " << i + 1 << " of " << total << " addresses asked, "
                     << census.Found.size() << " found\n";
        }
    }
    return census;
}

// Collects one reason per controller whose model differs from the image's, and joins them into one
// refusal text.
std::string BroadcastRefusal(ModelCode imageModel, const LineCensus& census, bool listed) {
    std::vector<std::string> reasons;
    for (const LineController& c : census.Found) {
        if (c.Model == imageModel) continue;
        reasons.push_back("the controller at address " + std::to_string(c.Address) +
                          (IsKnownModel(c.Model) ? " is a " + ModelText(c.Model) : " could not be identified (" + c.Answer + ")"));
    }
    // Without `listed`, a silent address is not a reason to refuse.
    if (listed && !census.Silent.empty()) {
        reasons.push_back("no answer from address " + AddressList(census.Silent) +
                          ", named by --line-holds, so its model is not known");
    }
    // No reason at all: the empty string means the broadcast may go out.
    if (reasons.empty()) return {};
    std::string text = "broadcast refused, nothing was written: the backup is of " + ModelText(imageModel) + ", but ";
    for (std::size_t i = 0; i < reasons.size(); ++i) text += (i == 0 ? "" : "; ") + reasons[i];
    return text + ". A broadcast reaches every controller on the line, each by its own model's registers: write "
                  "the controllers of " + ModelText(imageModel) + " with --each instead.";
}

}  // namespace tx::cli
