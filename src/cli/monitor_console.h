#pragma once
// txcli monitor without windows: a MonitorView that keeps what the monitor window would show of each
// slot (model, PV and SV texts), and the bookkeeping that turns the engine's transactions into one line
// per completed poll pass.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "monitor/monitor_engine.h"
#include "monitor/monitor_view.h"

namespace tx::cli {

class ConsoleMonitorView : public MonitorView {
public:
    explicit ConsoleMonitorView(std::array<int, kSlotCount> addresses) : addresses_(addresses) {}

    struct SlotText {
        bool On = false;
        ModelCode Model = kModelUnknown;
        bool Identified = false;
        std::string Pv;
        std::string Sv;
        std::string Program;   // program status shown in the SV field while a program runs
        bool ShowProgram = false;
    };
    const SlotText& Slot(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    const std::string& PortError() const { return portError_; }
    int Address(int slot) const { return IsSlotIndex(slot) ? addresses_[static_cast<std::size_t>(slot)] : 0; }

    void ShowSlotOn(int slot) override;
    void ShowSlotOff(int slot) override;
    // A slot the engine switched off says why on standard error, at once.
    void ShowSlotDropped(int slot, DropReason why) override;
    void MarkSelection(int, bool) override {}
    void SetRunLamp(int, Rgb) override {}
    void ShowSlotModel(int slot, ModelCode model) override;
    void ShowPvSv(int slot, const PvSvDisplay& display) override;
    void ShowOutputs(int, const OutputsDisplay&) override {}
    void ShowLamps(int, const LampsDisplay&) override {}
    void ShowProgramStatus(int slot, const ProgramStatusDisplay& display) override;
    int SlotAddress(int slot) override;
    void ClearFrontPanel() override {}
    void ShowDiagnosticValues(const std::string&, const std::string&) override {}
    void ShowExecCount(int, std::uint32_t) override {}
    void ShowErrorCount(int, std::uint32_t) override {}
    void ShowErrorLine(const std::string&, Rgb) override {}
    void ShowDiagnostics(bool) override {}
    void ShowPortError(const std::string& text) override { portError_ = text; }
    void SetMenuEnabled(MonitorMenu, bool) override {}
    void SetMenuChecked(MonitorMenu, bool) override {}
    void ShowParameterPanel() override {}
    void RefreshParameterPanel() override {}
    void ShowSecurity(const SecurityDisplay&) override {}
    void ShowPasswordDialog(int /*keyRegister*/) override {}
    void ShowCalibrationControls(bool, bool) override {}
    void ShowCalibrationValues(const CalibrationDisplay&) override {}
    void SetSecurityPanelVisible(bool) override {}
    void ShowLowerView(LowerView) override {}
    void SampleTrend() override {}
    void RedrawTrend() override {}
    void StartTrendTimer() override {}
    void StopTrendTimer() override {}
    void ResetTrend(int) override {}
    void CloseWindow() override {}

private:
    SlotText* At(int slot);

    std::array<int, kSlotCount> addresses_;
    std::array<SlotText, kSlotCount> slots_{};
    std::string portError_;
};

// Counts poll passes from the engine's transactions. A pass is complete when the cycle leaves the status
// steps 2 to 8 (to the parameter block, or back to the start of the next pass).
class PassCounter {
public:
    // A pass that has run this many transactions without completing (a line that keeps failing, or
    // devices that never give a model) is ended as it stands.
    static constexpr int kMaxTransactionsPerPass = 200;

    // slotCount: the slots in use (0 .. slotCount-1).
    PassCounter(const ConsoleMonitorView& view, int slotCount) : view_(view), slotCount_(slotCount) {}

    // Takes one transaction; returns true when it completed a pass (see Line() and Good()).
    bool Take(const TransactionReport& report, const MonitorState& state);
    // Ends the pass under way as it stands (the engine stopped).
    void EndPass();

    int Passes() const { return passes_; }
    // The line of the last completed pass: "pass N  @A model PV x SV y ..." and its failures.
    const std::string& Line() const { return line_; }
    // The last completed pass had only good answers, and every slot is on with a known model.
    bool Good() const { return good_; }

private:
    std::string SlotsText() const;

    const ConsoleMonitorView& view_;
    int slotCount_;
    int passes_ = 0;
    int transactions_ = 0;
    std::vector<std::pair<std::string, int>> failures_;  // "@A text" and how often
    std::string line_;
    bool good_ = false;
};

}  // namespace tx::cli
