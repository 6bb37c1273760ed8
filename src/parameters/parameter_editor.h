#pragma once
// The parameter panel's engine side: it keeps the ParameterBuffer and the panel's display state of the
// selected device, decodes the parameter block when the monitor engine hands it over, applies the layout
// rules, and turns the operator's changes into requests on the engine. No Qt: the panel widget paints the
// state it is given and reports the operator's changes here.
#include <string>
#include <string_view>

#include "device/parameter_buffer.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_view.h"
#include "parameters/panel_state.h"
#include "parameters/write_rules.h"

namespace tx {

class ParameterPanelView {
public:
    virtual ~ParameterPanelView() = default;
    virtual void ShowPanelState(const ParameterPanelState& state) = 0;
    // The panel refused the entry of `control`: `note` says why, briefly, beside the box.
    virtual void ShowEntryNote(Control control, const std::string& note) = 0;
};

class ParameterEditor {
public:
    ParameterEditor(MonitorState& state, MonitorView& view) : state_(state), view_(view) {}

    // The widget that paints the state; null for none.
    void SetPanelView(ParameterPanelView* panel);

    // --- the monitor engine and its poll cycle ---
    // Answer of parameter read step PollStep (10..14) of the selected slot, in AnswerWords.
    void DecodeParameterBlock();
    // Step 9 with a model C device selected that restricts reading: lay the panel out and fill it from what
    // is known (the "N/A" state).
    void RefreshParameterPanel();

    // --- the operator ---
    void ChooseItem(Control control, int index);
    void EnterText(Control control, std::string_view text);

    // --- parts of the panel that the monitor's decoders drive ---
    void ShowCalibrationControls(bool on, bool withModelBcControls);
    void ShowCalibrationValues(const CalibrationDisplay& display);
    // While a program runs ProgDisp takes the place of the SV edit, with `item` selected.
    void ShowProgramDisplay(int item);
    void ShowSvEdit();

    const ParameterBuffer& Buffer() const { return buffer_; }
    const ParameterPanelState& Panel() const { return panel_; }

private:
    bool HasSelectedDevice() const;
    WriteContext SelectedDevice() const;
    void ShowMenuStates();
    void Publish();

    MonitorState& state_;
    MonitorView& view_;
    ParameterPanelView* panelView_ = nullptr;
    ParameterBuffer buffer_;
    ParameterPanelState panel_;
};

}  // namespace tx
