/*
 * Stands in for the monitor window: each override appends a text entry to Calls, and each call
 * that carries state also stores the latest value in a public field, either per slot 0..3 or as a
 * single value. Tests drive the code under test, then read the fields for the final picture and
 * use Count() on Calls to check how often, and in what order, things were shown. Per-slot writes
 * go through At(), which keeps out-of-range slots out of the arrays. Log() formats each entry as
 * the name followed by its arguments turned into integers.
 */
#pragma once
// A MonitorView for tests: remembers the last state shown per control group and logs every call.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/monitor_view.h"

namespace tx {

class RecordingMonitorView : public MonitorView {
public:
    // Entries look like "ShowLamps(1)" or "MarkSelection(2,1)", with booleans and enum values
    // written as integers.
    std::vector<std::string> Calls;

    // Returned by SlotAddress(); every slot starts at 1, and a test may set a value before the
    // code under test reads it.
    std::array<int, 4> Addresses{1, 1, 1, 1};  // what the spin edits hold
    std::array<Rgb, 4> RunLamps{colour::kGray, colour::kGray, colour::kGray, colour::kGray};
    std::array<bool, 4> SlotOn{};
    std::array<bool, 4> Selected{};
    std::array<std::optional<ModelCode>, 4> Models{};
    std::array<std::optional<PvSvDisplay>, 4> PvSv{};
    std::array<std::optional<OutputsDisplay>, 4> Outputs{};
    std::array<std::optional<LampsDisplay>, 4> Lamps{};
    std::array<std::optional<ProgramStatusDisplay>, 4> ProgramStatus{};
    std::array<std::uint32_t, 4> ExecCounts{};
    std::array<std::uint32_t, 4> ErrorCounts{};
    std::string Voltage;
    std::string ColdJunction;
    std::string ErrorLine;
    Rgb ErrorLineColour = colour::kBlack;
    std::string PortError;
    std::map<MonitorMenu, bool> MenuEnabled;
    std::map<MonitorMenu, bool> MenuChecked;
    std::optional<SecurityDisplay> Security;
    std::optional<CalibrationDisplay> Calibration;
    bool CalibrationControlsShown = false;
    bool ModelBcCalibrationControlsShown = false;
    bool ParameterPanelVisible = false;
    bool DiagnosticsShown = false;
    std::optional<bool> SecurityPanelVisible;  // unset until the view is told
    std::optional<LowerView> Lower;            // unset until the view is told
    bool TrendTimerRunning = false;
    bool Closed = false;

    // Number of logged calls whose text starts with `prefix`, e.g. "ShowPasswordDialog" or "ShowLamps(1".
    int Count(std::string_view prefix) const {
        // Compares only the leading characters, so "ShowSlotDropped" also counts
        // "ShowSlotDroppedLate" entries; an entry shorter than the prefix never matches.
        return static_cast<int>(std::count_if(Calls.begin(), Calls.end(), [prefix](const std::string& call) {
            return std::string_view(call).substr(0, prefix.size()) == prefix;
        }));
    }

    void ShowSlotOn(int slot) override {
        Log("ShowSlotOn", slot);
        At(SlotOn, slot) = true;
        At(RunLamps, slot) = colour::kLime;
    }
    void ShowSlotOff(int slot) override {
        Log("ShowSlotOff", slot);
        At(SlotOn, slot) = false;
        At(RunLamps, slot) = colour::kGray;
    }
    void ShowSlotPaused(int slot, const std::string& why) override {
        // An empty reason is logged as a resume. PausedText is one string shared by all slots, so
        // it holds only the last reason given, and it is empty after a resume.
        Log(why.empty() ? "ShowSlotResumed" : "ShowSlotPaused", slot);
        PausedText = why;
    }
    std::string PausedText;
    void ShowSlotDropped(int slot, DropReason why) override {
        // Late answers get their own log name so tests can tell the two reasons apart; nothing
        // else is stored.
        Log(why == DropReason::LateAnswers ? "ShowSlotDroppedLate" : "ShowSlotDropped", slot);
    }
    void MarkSelection(int slot, bool on) override {
        Log("MarkSelection", slot, on);
        At(Selected, slot) = on;
        At(RunLamps, slot) = colour::kLime;
    }
    void SetRunLamp(int slot, Rgb c) override {
        Log("SetRunLamp", slot, static_cast<int>(c));
        At(RunLamps, slot) = c;
    }
    void ShowSlotModel(int slot, ModelCode model) override {
        Log("ShowSlotModel", slot, model);
        At(Models, slot) = model;
    }
    void ShowPvSv(int slot, const PvSvDisplay& d) override {
        Log("ShowPvSv", slot);
        At(PvSv, slot) = d;
    }
    void ShowOutputs(int slot, const OutputsDisplay& d) override {
        Log("ShowOutputs", slot);
        At(Outputs, slot) = d;
    }
    void ShowLamps(int slot, const LampsDisplay& d) override {
        Log("ShowLamps", slot);
        At(Lamps, slot) = d;
    }
    void ShowProgramStatus(int slot, const ProgramStatusDisplay& d) override {
        Log("ShowProgramStatus", slot);
        At(ProgramStatus, slot) = d;
    }
    // For a slot outside 0..3 this logs "bad slot" and returns 0 (see At).
    int SlotAddress(int slot) override { return At(Addresses, slot); }

    void ClearFrontPanel() override {
        Log("ClearFrontPanel");
        // Clearing the front panel also hides the parameter panel, so ParameterPanelVisible goes
        // false without a separate call.
        ParameterPanelVisible = false;
    }
    void ShowDiagnosticValues(const std::string& voltage, const std::string& coldJunction) override {
        Log("ShowDiagnosticValues");
        Voltage = voltage;
        ColdJunction = coldJunction;
    }
    void ShowExecCount(int slot, std::uint32_t count) override {
        Log("ShowExecCount", slot, static_cast<int>(count));
        At(ExecCounts, slot) = count;
    }
    void ShowErrorCount(int slot, std::uint32_t count) override {
        Log("ShowErrorCount", slot, static_cast<int>(count));
        At(ErrorCounts, slot) = count;
    }
    void ShowErrorLine(const std::string& text, Rgb c) override {
        // Built by hand rather than through Log(), which turns every argument into an integer and
        // so cannot take text; the colour is stored but not logged.
        Calls.push_back("ShowErrorLine(" + text + ")");
        ErrorLine = text;
        ErrorLineColour = c;
    }
    void ShowDiagnostics(bool on) override {
        Log("ShowDiagnostics", on);
        DiagnosticsShown = on;
    }
    void ShowPortError(const std::string& text) override {
        Calls.push_back("ShowPortError(" + text + ")");
        PortError = text;
    }
    void SetMenuEnabled(MonitorMenu item, bool on) override {
        Log("SetMenuEnabled", static_cast<int>(item), on);
        // The maps hold only items the view was told about; a missing key means never set, not
        // false.
        MenuEnabled[item] = on;
    }
    void SetMenuChecked(MonitorMenu item, bool on) override {
        Log("SetMenuChecked", static_cast<int>(item), on);
        MenuChecked[item] = on;
    }
    void ShowParameterPanel() override {
        Log("ShowParameterPanel");
        ParameterPanelVisible = true;
    }
    void RefreshParameterPanel() override { Log("RefreshParameterPanel"); }
    void ShowSecurity(const SecurityDisplay& d) override {
        Log("ShowSecurity");
        Security = d;
    }
    void ShowPasswordDialog(int keyRegister) override { Log("ShowPasswordDialog", keyRegister); }
    void ShowCalibrationControls(bool on, bool withModelBcControls) override {
        Log("ShowCalibrationControls", on, withModelBcControls);
        // Both flags are stored exactly as given, so the second flag can read true while
        // CalibrationControlsShown is false.
        CalibrationControlsShown = on;
        ModelBcCalibrationControlsShown = withModelBcControls;
    }
    void ShowCalibrationValues(const CalibrationDisplay& d) override {
        Log("ShowCalibrationValues");
        Calibration = d;
    }
    void SetSecurityPanelVisible(bool on) override {
        Log("SetSecurityPanelVisible", on);
        SecurityPanelVisible = on;
    }
    void ShowLowerView(LowerView view) override {
        Log("ShowLowerView", static_cast<int>(view));
        Lower = view;
    }
    void SampleTrend() override { Log("SampleTrend"); }
    void RedrawTrend() override { Log("RedrawTrend"); }
    void StartTrendTimer() override {
        Log("StartTrendTimer");
        TrendTimerRunning = true;
    }
    void StopTrendTimer() override {
        Log("StopTrendTimer");
        TrendTimerRunning = false;
    }
    void ResetTrend(int slot) override { Log("ResetTrend", slot); }
    void CloseWindow() override {
        Log("CloseWindow");
        Closed = true;
    }

private:
    // A slot index outside 0..3 is recorded in the log only; the arrays are never indexed with it.
    template <typename T>
    T& At(std::array<T, 4>& values, int slot) {
        // The out-of-range sink is one static per element type, shared by all instances, and is
        // reset to T{} on each bad access. A read through it therefore gives a default value, such
        // as 0 for int or nullopt for an optional, and a write through it is lost at the next bad
        // access.
        static T ignored{};
        if (slot < 0 || slot > 3) {
            ignored = T{};
            Calls.push_back("bad slot " + std::to_string(slot));
            return ignored;
        }
        return values[static_cast<std::size_t>(slot)];
    }

    // With no arguments the entry is "Name()", e.g. "ClearFrontPanel()".
    void Log(const char* name) { Calls.push_back(std::string(name) + "()"); }
    template <typename... Args>
    void Log(const char* name, Args... args) {
        std::string text = std::string(name) + "(";
        // The fold below puts a comma before every argument but the first, so
        // Log("ShowCalibrationControls", true, false) gives "ShowCalibrationControls(1,0)"; each
        // argument must convert to int with static_cast.
        bool first = true;
        ((text += (first ? "" : ","), text += std::to_string(static_cast<int>(args)), first = false), ...);
        Calls.push_back(text + ")");
    }
};

}  // namespace tx
