/*
 * Sorts the connected devices for a write-to-each run into targets and passed-over devices. It
 * hands the targets out one at a time, records how each target's download ended, and words the
 * question, the nothing-to-write note and the summary. results_ runs parallel to targets_: entry i
 * starts as NotReached and is changed only by Ended or NotStarted, which act on the device that
 * Next handed out last. Each of those calls therefore belongs after its Next and before the
 * following Next.
 */
#include "parameters/write_each.h"

#include "core/message_texts.h"

namespace tx {

namespace {

// A known model shows as its code taken as a single character; any other shows as "unknown".
std::string ModelName(ModelCode model) { return IsKnownModel(model) ? std::string(1, model) : std::string("unknown"); }

// The device's reason without the words that every refusal shares.
std::string RefusalDetail(const std::string& reason) {
    const std::string prefix = msg::kEndRefusedPrefix;
    // The prefix and the closing parenthesis are stripped only when the reason starts with the
    // prefix, is longer than it and ends in ')'; otherwise the reason is kept whole.
    if (reason.rfind(prefix, 0) == 0 && reason.size() > prefix.size() && reason.back() == ')') {
        return reason.substr(prefix.size(), reason.size() - prefix.size() - 1);
    }
    return reason;
}

std::string DeviceList(const std::vector<std::string>& names) {
    std::string text;
    // Names are joined with "; " between them, and an empty list gives an empty string.
    for (const std::string& name : names) text += (text.empty() ? "" : "; ") + name;
    return text;
}

}  // namespace

std::string DeviceAndAddress(const EachDevice& device) {
    // Slots show 1-based: slot 3 at address 7 gives the prefix, then "4 address 7".
    return msg::kDevicePrefix + std::to_string(device.Slot + 1) + " address " + std::to_string(device.Address);
}

WriteEachRun::WriteEachRun(ModelCode imageModel, const std::vector<EachDevice>& connected) : imageModel_(imageModel) {
    for (const EachDevice& device : connected) {
        // The model check comes first, so a device of another model is listed under that reason
        // even when its write is also disabled.
        if (device.Model != imageModel) {
            otherModel_.push_back(device);
        } else if (device.Model != kModelC && device.ComWriteEnabled != 1) {
            writeDisabled_.push_back(device);  // models A and B take no write until it is enabled
        } else {
            targets_.push_back(device);
            results_.push_back(Result{device, Outcome::NotReached, {}});
        }
    }
}

std::string WriteEachRun::Question(const std::string& imageTitle) const {
    std::string text = msg::kWriteEachQuestionPrefix + imageTitle + msg::kWriteEachQuestionMiddle;
    for (const EachDevice& device : targets_) text += "\n  " + DeviceAndAddress(device);
    if (!otherModel_.empty() || !writeDisabled_.empty()) {
        text += std::string("\n\n") + msg::kWriteEachPassedOver;
        for (const EachDevice& device : otherModel_) {
            text += "\n  " + DeviceAndAddress(device) + " (model " + ModelName(device.Model) + msg::kWriteEachOtherModel + ")";
        }
        for (const EachDevice& device : writeDisabled_) {
            text += "\n  " + DeviceAndAddress(device) + " (" + msg::kWriteEachComWriteOff + ")";
        }
    }
    return text + "\n\n" + msg::kWriteEachAsk;
}

std::string WriteEachRun::NothingToWrite() const {
    return msg::kWriteEachNothingPrefix + ModelName(imageModel_) + msg::kWriteEachNothingSuffix;
}

std::optional<EachDevice> WriteEachRun::Next() {
    // next_ counts the devices handed out so far. After a cancel, Next hands out nothing more,
    // even if targets remain.
    if (stopped_ || next_ >= TargetCount()) return std::nullopt;
    return targets_[static_cast<std::size_t>(next_++)];
}

void WriteEachRun::Ended(const RequestEnding& ending) {
    // Before the first Next there is no device to credit, so the ending is dropped.
    if (next_ == 0) return;
    Result& result = results_[static_cast<std::size_t>(next_ - 1)];
    switch (ending.End) {
        case RequestEnd::Done: result.End = Outcome::Written; break;
        case RequestEnd::Refused:
            result.End = Outcome::Refused;
            // The item is shown 1-based, so Done 11 with Of 99 reads "at item 12 of 99".
            result.Detail = RefusalDetail(ending.Reason) + " at item " + std::to_string(ending.Done + 1) +
                            msg::kStoppedOf + std::to_string(ending.Of);
            break;
        case RequestEnd::NoAnswer: result.End = Outcome::NoAnswer; break;
        case RequestEnd::Cancelled:
            result.End = Outcome::Cancelled;
            result.Detail = "stopped at item " + std::to_string(ending.Done + 1) + msg::kStoppedOf +
                            std::to_string(ending.Of);
            // Only a cancel stops the run. Its reason becomes the tail of the summary's
            // not-written line.
            stopped_ = true;
            stopReason_ = ending.Reason;
            break;
    }
}

void WriteEachRun::NotStarted() {
    if (next_ > 0) results_[static_cast<std::size_t>(next_ - 1)].End = Outcome::NotStarted;
}

bool WriteEachRun::AllWritten() const {
    // Passed-over devices have no result, so they cannot make this false. With no targets at all
    // it returns true.
    for (const Result& result : results_) {
        if (result.End != Outcome::Written) return false;
    }
    return true;
}

std::string WriteEachRun::Summary() const {
    std::vector<std::string> written, refused, silent, notStarted, stopped;
    for (const Result& result : results_) {
        const std::string name = DeviceAndAddress(result.Device);
        switch (result.End) {
            case Outcome::Written: written.push_back(name); break;
            case Outcome::Refused: refused.push_back(name + ", " + result.Detail); break;
            case Outcome::NoAnswer: silent.push_back(name); break;
            case Outcome::NotStarted: notStarted.push_back(name); break;
            case Outcome::Cancelled: stopped.push_back(name + " (" + result.Detail + ")"); break;
            // Targets never handed out because of a cancel share the stopped line with the
            // cancelled device.
            case Outcome::NotReached: stopped.push_back(name + " (not begun)"); break;
        }
    }
    // The written count always appears, even when it is 0; every other line appears only when it
    // has names.
    std::string text = std::to_string(written.size()) + " written";
    if (!written.empty()) text += ": " + DeviceList(written);
    const auto line = [&text](const std::vector<std::string>& names, const std::string& what) {
        if (!names.empty()) text += "\n" + std::to_string(names.size()) + " " + what + ": " + DeviceList(names);
    };
    line(refused, "refused");
    line(silent, "not answering");
    line(notStarted, "no longer connected");
    line(stopped, "not written, " + stopReason_);
    std::vector<std::string> other, disabled;
    for (const EachDevice& device : otherModel_) other.push_back(DeviceAndAddress(device) + " (model " + ModelName(device.Model) + ")");
    for (const EachDevice& device : writeDisabled_) disabled.push_back(DeviceAndAddress(device));
    line(other, "passed over, another model");
    line(disabled, std::string("passed over, ") + msg::kWriteEachComWriteOff);
    return text;
}

}  // namespace tx
