/*
 * Turns raw device words into display texts: a PV status, a pattern-step label, a remaining time
 * and a firmware caption, each built by arithmetic and zero padding without shared state.
 */
#include "device/status_texts.h"

#include "core/conversions.h"
#include "core/message_texts.h"
#include "device/format_fixed.h"

namespace tx {

std::string PvStatusText(int pvStatus) {
    // Only the low nibble counts, so 0x23 reads as No connect; 0 and 8 to 15 give an empty text.
    switch (pvStatus & 0x0F) {
        case 1:
        case 2: return msg::kWaiting;
        case 3: return msg::kNoConnect;
        case 4:
        case 6: return msg::kInputError;
        case 5: return msg::kOverRange;
        case 7: return msg::kMemoryFail;
        default: return {};
    }
}

std::string PatternStepText(int pattern, int step) {
    return "0" + std::to_string(pattern) + "-" + ZeroPadded(step, 2);
}

std::string TimeLeftText(int secondsWord, int minutesWord) {
    const int hours = minutesWord / 60;
    const int minutes = (secondsWord % 3600) / 60;
    const int seconds = secondsWord % 60;
    return ZeroPadded(hours, 2) + ":" + ZeroPadded(minutes, 2) + ":" + ZeroPadded(seconds, 2);
}

std::string FirmwareCaption(int firmwareVersion) {
    return msg::kFirmwareVersionPrefix + std::to_string((firmwareVersion >> 8) & 0xFF) + "." +
           ByteToHex(firmwareVersion);
}

}  // namespace tx
