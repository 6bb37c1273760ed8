/*
 * Stands in for the monitor window in the benchmarks: each override accepts the engine's display
 * and menu calls and does nothing with them, so a run times only the engine's own work. The one
 * method returning a value is SlotAddress, the address the engine reads for a slot.
 */
#pragma once
// A monitor window that shows nothing, for the benchmarks: only the engine's own work is measured.
#include <cstdint>
#include <string>

#include "monitor/monitor_view.h"

namespace tx::bench {

class NullView : public tx::MonitorView {
public:
    void ShowSlotOn(int) override {}
    void ShowSlotOff(int) override {}
    void MarkSelection(int, bool) override {}
    void SetRunLamp(int, tx::Rgb) override {}
    void ShowSlotModel(int, tx::ModelCode) override {}
    void ShowPvSv(int, const tx::PvSvDisplay&) override {}
    void ShowOutputs(int, const tx::OutputsDisplay&) override {}
    void ShowLamps(int, const tx::LampsDisplay&) override {}
    void ShowProgramStatus(int, const tx::ProgramStatusDisplay&) override {}
    // Every slot reports address 1, so all slots poll the controller at 1. The parameter-transfer
    // bench's kAddress relies on this. A bench with controllers at other addresses must override
    // it, as the late-line bench does with slot + 1.
    int SlotAddress(int) override { return 1; }
    void ClearFrontPanel() override {}
    void ShowDiagnosticValues(const std::string&, const std::string&) override {}
    void ShowExecCount(int, std::uint32_t) override {}
    void ShowErrorCount(int, std::uint32_t) override {}
    void ShowErrorLine(const std::string&, tx::Rgb) override {}
    void ShowDiagnostics(bool) override {}
    void ShowPortError(const std::string&) override {}
    void SetMenuEnabled(tx::MonitorMenu, bool) override {}
    void SetMenuChecked(tx::MonitorMenu, bool) override {}
    void ShowParameterPanel() override {}
    void RefreshParameterPanel() override {}
    void ShowSecurity(const tx::SecurityDisplay&) override {}
    void ShowPasswordDialog(int /*keyRegister*/) override {}
    void ShowCalibrationControls(bool, bool) override {}
    void ShowCalibrationValues(const tx::CalibrationDisplay&) override {}
    void SetSecurityPanelVisible(bool) override {}
    void ShowLowerView(tx::LowerView) override {}
    void SampleTrend() override {}
    void RedrawTrend() override {}
    // Starting the trend timer does nothing here, so no trend samples are taken alongside the
    // poll.
    void StartTrendTimer() override {}
    void StopTrendTimer() override {}
    void ResetTrend(int) override {}
    void CloseWindow() override {}
};

}  // namespace tx::bench
