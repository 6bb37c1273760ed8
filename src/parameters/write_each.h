#pragma once
// WRITE TO EACH CONNECTED DEVICE: the image goes by addressed downloads, one device after another, to every
// connected device of the image's model. This class decides which devices take it and which are passed
// over (another model, COM write disabled), hands them out in slot order, keeps each one's end, and words
// the confirmation and the closing summary. No bus, no Qt.
#include <optional>
#include <string>
#include <vector>

#include "device/model_code.h"
#include "monitor/engine_requests.h"

namespace tx {

// A connected device as the run sees it.
struct EachDevice {
    int Slot = 0;  // 0..3
    int Address = 0;
    ModelCode Model = kModelUnknown;
    int Firmware = 0;
    int ComWriteEnabled = 0;
};

class WriteEachRun {
public:
    // `connected`: the connected devices in slot order; `imageModel`: byte 256 of the image.
    WriteEachRun(ModelCode imageModel, const std::vector<EachDevice>& connected);

    bool HasTargets() const { return !targets_.empty(); }
    // The Yes/No question: which devices are written, which are passed over and why.
    std::string Question(const std::string& imageTitle) const;
    // Why nothing can be written (no connected device takes the image).
    std::string NothingToWrite() const;

    // The next device to write, or none when the run is over (every device had its end, or it stopped).
    std::optional<EachDevice> Next();
    // How many devices are written in all, and the number (0-based) of the one handed out last.
    int TargetCount() const { return static_cast<int>(targets_.size()); }
    int Current() const { return next_ - 1; }
    // The end of the device handed out last. A cancelled one stops the run: the devices after it are not
    // written. A refusal or a device that stops answering ends only its own download.
    void Ended(const RequestEnding& ending);
    // The device handed out last could not be started (it went off meanwhile).
    void NotStarted();
    bool Stopped() const { return stopped_; }
    bool AllWritten() const;

    // The closing summary, one line per kind of end, e.g. "3 written" and
    // "1 refused: DEVICE 4 address 7, illegal data value at item 12 of 99".
    std::string Summary() const;

private:
    enum class Outcome { Written, Refused, NoAnswer, NotStarted, Cancelled, NotReached };
    struct Result {
        EachDevice Device;
        Outcome End = Outcome::NotReached;
        std::string Detail;
    };

    ModelCode imageModel_;
    std::vector<EachDevice> targets_;
    std::vector<EachDevice> otherModel_;
    std::vector<EachDevice> writeDisabled_;
    std::vector<Result> results_;  // one per target, in order
    int next_ = 0;
    bool stopped_ = false;
    std::string stopReason_;
};

// "DEVICE n address a"
std::string DeviceAndAddress(const EachDevice& device);

}  // namespace tx
