#pragma once
// The monitor's engine-wide state: its four slots, the poll position, the engine's request fields, what
// the window shows and the counters. One instance, owned by the monitor engine; the poll cycle and the
// decoders work on it directly, as the engine does.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "device/device_roster.h"
#include "monitor/monitor_answer.h"
#include "monitor/monitor_display.h"

namespace tx {

// Words of the last read answer that the monitor keeps (the error states are those of monitor/monitor_answer.h).
inline constexpr int kMonitorAnswerWords = 8;

// Where the poll cycle stands, and the transaction on the wire.
struct PollPosition {
    int PolledSlot = 0;    // 0..3; 4 means past the last slot
    int PollStep = 0;      // 0..21
    int CurrentAddress = 0;

    bool WantParameterRead = true;
    bool RestartSelected = false;
    bool ServiceMode = false;  // the calibration block follows the parameter block

    // Last read answer: up to 8 words, each 0..65535; only the first AnswerWordCount are valid.
    std::array<int, kMonitorAnswerWords> AnswerWords{};
    int AnswerWordCount = 0;

    bool WaitingForAnswer = false;
    bool CloseRequested = false;
    int TimeoutTicks = 18;
    int ExpectedLength = 0;
    bool RtuPartialSeen = false;
};

// The editors' requests as the engine carries them out: the engine's own fields (the editors hand their
// requests over through EngineRequests, engine_requests.h).
struct MonitorRequests {
    bool UnlockPending = false;
    bool Unlocked = false;
    bool WritePending = false;
    int WriteRegister = 0;  // also the register of a stream read
    int WriteValue = 0;
    bool LevelKeyWrite = false;  // the loaded write is a level key or the lock
    // The level check wants the device locked (the value to write to the lock register); the engine
    // queues the write.
    std::optional<int> LockWanted;

    bool UploadRequested = false;
    bool UploadRunning = false;
    int UploadCount = 0;
    bool RampReadRequested = false;
    bool RampReadRunning = false;
    int RampReadCount = 0;
    bool RampWriteRunning = false;
    int RampWriteCount = 0;
    bool DownloadRunning = false;
    bool BroadcastRunning = false;
    int DownloadIndex = 0;
};

// What the monitor window and its parameter panel show, remembered because the decoders decide on it.
struct DisplayMemory {
    bool ServiceControlsShown = false;
    bool SecurityValuesHeld = false;  // the operator has a key list open: the shown values stay
    bool ParameterPanelShown = false;
    bool TrendViewActive = false;
    bool ProgramDisplayShown = false;  // ProgDisp shown in place of the SV edit (a program runs)
    int SecurityLevelShown = 0;        // item of SLevel
    // Slot whose own security read SecurityLevelShown comes from; kNoSlot once the selection or the
    // selected slot's address changed, until that device's security is read.
    int SecurityShownSlot = kNoSlot;
    // The level the operator chose for the selected device, until the next read of its security word has
    // been checked against it; none while the operator has chosen nothing. Only such a choice is acted on.
    std::optional<int> SecurityLevelChosen;
    CalibrationDisplay Calibration;
};

// The last transaction's outcome and the runs of failures that the rules count.
struct MonitorCounters {
    int ErrorState = kMonitorGood;
    int TimeoutCount = 0;
    int ReadErrorCount = 0;
    int WriteErrorCount = 0;
};

// The monitor's whole state, by what it holds (the devices under watch, the poll position, the requests,
// the display memory, the counters); its parts are reached by their field names.
struct MonitorState : DeviceRoster, PollPosition, MonitorRequests, DisplayMemory, MonitorCounters {};

// Number of valid answer words, whatever AnswerWordCount holds.
inline int ValidAnswerWords(const MonitorState& state) {
    return std::clamp(state.AnswerWordCount, 0, kMonitorAnswerWords);
}

}  // namespace tx
