#pragma once
// What the acquisition tells the recorder window, and what it reads from the window's controls. The window
// implements it; tests record the calls and drive the timers by hand.
#include <functional>
#include <string>

#include "recorder/recorder_chart.h"
#include "core/canvas.h"
#include "core/display_colours.h"

namespace tx {

// The idle or acquiring look of the window: the lime or red panel with "START" or "Stop" and its hint;
// while acquiring the sampling time, the address panel, the display-mode box, the scale edits and the
// file buttons are locked; when idle the scale edits open only in "Fix" mode.
struct RunControls {
    bool Acquiring = false;
    bool ScaleEditsEnabled = false;
};

class RecorderView : public ChartView {
public:
    // --- controls read by the acquisition ---
    virtual int AddressBoxValue(int channel) = 0;  // ComAddr0 ... ComAddr9
    virtual int SampleTimeValue() = 0;             // SampleTime, 0 to 99

    // --- display ---
    virtual void SetAddressBoxColour(int channel, Rgb colour) = 0;  // white shown, silver hidden, red failed
    virtual void ShowRunControls(const RunControls& controls) = 0;
    virtual void ShowCounter(const std::string& text) = 0;  // LoopCnt
    virtual void ShowStatus(const std::string& text) = 0;   // the hidden status label ErrMess
    // The channel (0 to 9) was dropped after failing again and again at this address, and why, in words.
    virtual void ShowChannelDropped(int /*channel*/, int /*address*/, const std::string& /*why*/) {}
    virtual void ShowPortError(const std::string& text) = 0;
    // Draws on the chart's surface now and shows it at the next repaint.
    virtual void DrawChart(const std::function<void(Canvas&)>& draw) = 0;

    // --- timers ---
    virtual void StartSamplingTimer(int intervalMs) = 0;  // Timer1: Timer1Timer every intervalMs
    virtual void StopSamplingTimer() = 0;
    // The RTU gap before the next request of a sweep: GapElapsed once, after about ms.
    virtual void ScheduleGapEnd(int ms) = 0;
    virtual void CancelGapEnd() = 0;
};

}  // namespace tx
