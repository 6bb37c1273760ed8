#pragma once
// What the monitor engine, its poll cycle and the status decoders tell the monitor window. The window
// implements it by painting the given states; the tests record the calls.
#include <cstdint>
#include <string>

#include "device/model_code.h"
#include "monitor/monitor_display.h"
#include "core/display_colours.h"
#include "core/message_texts.h"

namespace tx {

enum class MonitorMenu {
    File,
    Save,
    SaveAs,
    Device,
    Parameters,
    Upload,
    WriteSelected,
    WriteAll,
    WriteEach,  // WRITE TO EACH CONNECTED DEVICE: addressed downloads, one device after another
    RampSoakProgram,
    View,
    Setting,
    PvRecord,
};

// What the lower area of the window shows in front: the parameter panel (SETTING) or the PV trend
// (PV RECORD); the other one is hidden.
enum class LowerView { Setting, Trend };

class MonitorView {
public:
    virtual ~MonitorView() = default;

    // --- slot panels ---
    virtual void ShowSlotOn(int slot) = 0;   // "Cancel", address panel sky blue, run lamp lime, "(ACTIVE)"
    virtual void ShowSlotOff(int slot) = 0;  // back to the "Connect" look, values "0", gauges hidden
    // The slot was switched off because its device stopped answering, answers only after the time-out, or
    // gives answers that never fit the requests; the view tells the operator why, in words
    // (kSlotDroppedNotice, kSlotLateNotice, kSlotMisfitNotice; DropReasonText for one line), until the slot is
    // switched on again.
    enum class DropReason { NoAnswer, LateAnswers, AnswersDoNotFit };
    static const char* DropReasonText(DropReason why) {
        return why == DropReason::LateAnswers       ? msg::kAnswersAfterTimeout
               : why == DropReason::AnswersDoNotFit ? msg::kAnswersDoNotFit
                                                    : msg::kReceiveTimeout;
    }
    virtual void ShowSlotDropped(int /*slot*/, DropReason /*why*/) {}
    // A transfer with the selected device holds the line: the slot is not polled meanwhile, and says so
    // (`why`, e.g. "paused: upload of DEVICE 1"); an empty `why` when polling resumes.
    virtual void ShowSlotPaused(int /*slot*/, const std::string& /*why*/) {}
    virtual void MarkSelection(int slot, bool on) = 0;
    virtual void SetRunLamp(int slot, Rgb colour) = 0;
    // After each identification; a model other than A, B or C is shown as unknown and the slot is not polled.
    virtual void ShowSlotModel(int slot, ModelCode model) = 0;
    virtual void ShowPvSv(int slot, const PvSvDisplay& display) = 0;
    virtual void ShowOutputs(int slot, const OutputsDisplay& display) = 0;
    virtual void ShowLamps(int slot, const LampsDisplay& display) = 0;
    virtual void ShowProgramStatus(int slot, const ProgramStatusDisplay& display) = 0;
    // The address a slot's spin edit holds (1..247).
    virtual int SlotAddress(int slot) = 0;

    // --- front-panel picture ---
    virtual void ClearFrontPanel() = 0;  // displays empty, lamps gray, parameter panel, trend and gauges hidden

    // --- diagnostics strip and error line ---
    virtual void ShowDiagnosticValues(const std::string& voltage, const std::string& coldJunction) = 0;
    virtual void ShowExecCount(int slot, std::uint32_t count) = 0;
    virtual void ShowErrorCount(int slot, std::uint32_t count) = 0;
    virtual void ShowErrorLine(const std::string& text, Rgb colour) = 0;
    // "probe in" shows the diagnostics strip and the error line, "probe out" hides both.
    virtual void ShowDiagnostics(bool on) = 0;
    // The serial port could not be opened (missing, in use, no permission): the reason, for a message box.
    virtual void ShowPortError(const std::string& text) = 0;

    // --- menus ---
    virtual void SetMenuEnabled(MonitorMenu item, bool on) = 0;
    virtual void SetMenuChecked(MonitorMenu item, bool on) = 0;

    // --- parameter panel ---
    virtual void ShowParameterPanel() = 0;
    // Restricted model C: lay the panel out and fill it from what is known, without a parameter read.
    virtual void RefreshParameterPanel() = 0;
    virtual void ShowSecurity(const SecurityDisplay& display) = 0;
    // The password dialog asks for the key of `keyRegister`; on close it queues the key write.
    virtual void ShowPasswordDialog(int keyRegister) = 0;
    // withModelBcControls: Output Type2 and the linear offset and gain follow `on` too (not on model A).
    virtual void ShowCalibrationControls(bool on, bool withModelBcControls) = 0;
    virtual void ShowCalibrationValues(const CalibrationDisplay& display) = 0;
    // The security group of the parameter panel (shown only where the device has one).
    virtual void SetSecurityPanelVisible(bool on) = 0;

    // --- trend and window ---
    virtual void ShowLowerView(LowerView view) = 0;
    virtual void SampleTrend() = 0;  // one second of the trend: each slot on takes a sample, the chart steps
    virtual void RedrawTrend() = 0;  // the selected slot's whole chart, now
    virtual void StartTrendTimer() = 0;
    virtual void StopTrendTimer() = 0;
    virtual void ResetTrend(int slot) = 0;  // SampleIndex, SampleTicks, Wrapped of the slot
    virtual void CloseWindow() = 0;
};

}  // namespace tx
