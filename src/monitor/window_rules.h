#pragma once
// What the monitor window's own choices show: the counters' clear buttons, the SETTING and PV RECORD
// views, the diagnostics codes of the hidden code box and the trend timer's second. The window forwards
// the operator's action to the engine, which decides here and tells the view what to paint.
#include <string>

#include "monitor/monitor_engine.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"

namespace tx {

// The slot's exec and error counts become 0; the error line says "No Error" once no slot has errors left.
// A slot index outside 0..3 changes nothing.
void ClearSlotCounters(MonitorState& state, MonitorView& view, int slot);

// SETTING: the parameter panel in front, with the security group for a model C device.
void ShowSettingView(MonitorState& state, MonitorView& view);

// PV RECORD: the trend in front, never with the security group; its chart is drawn whole when the view
// becomes active, not again while it stays so.
void ShowTrendView(MonitorState& state, MonitorView& view);

// "probe in" and "probe out" (compared exactly) show and hide the diagnostics. False for any other code,
// which is the parameter panel's.
bool TakeDiagnosticsCode(const std::string& code, MonitorView& view);

// The question before the monitor closes while a transfer runs: what is being done to which device, and
// how far it got ("DEVICE 1 is being written: 60 of 99 items. Stop and close?").
std::string CloseDuringTransferQuestion(const TransferStanding& standing);

// A second of the trend timer: it samples while a slot is on, and stops itself once none is.
void TrendSecond(const MonitorState& state, MonitorView& view);

}  // namespace tx
