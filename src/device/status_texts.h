#pragma once
// Texts that the status decoders compose from device words.
#include <string>

namespace tx {

// Shown with a slot that was switched off after repeated time-outs.
inline constexpr char kSlotDroppedNotice[] =
    "No answer, switched off. Check the address, the line settings (PROTOCOL) and the wiring.";
// Shown with a slot that was switched off because its answers came only after the time-out.
inline constexpr char kSlotLateNotice[] =
    "Answers only after the time-out, switched off. Check its response delay and the line.";
// Shown with a slot that was switched off because its answers never fit its requests.
inline constexpr char kSlotMisfitNotice[] =
    "Answers do not fit the requests, switched off. Check the address and that no other master is on the line.";

// PV text for an input status: the low 4 bits choose "Waiting...", "No connect", "Input error",
// "Over range", "Memory fail" or nothing.
std::string PvStatusText(int pvStatus);

// Program status, "Pattern-Step" mode: "0", the pattern in decimal, "-", the step as two digits (03-05).
std::string PatternStepText(int pattern, int step);

// Program status, "Time Left" mode: hh:mm:ss with hours = minutesWord / 60, minutes and seconds from the
// seconds word (3725 seconds and 62 minutes give 01:02:05).
std::string TimeLeftText(int secondsWord, int minutesWord);

// "F/W Version " + major in decimal + "." + minor as two upper-case hexadecimal digits (0x0320: 3.20).
std::string FirmwareCaption(int firmwareVersion);

}  // namespace tx
