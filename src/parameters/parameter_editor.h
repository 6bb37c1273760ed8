#pragma once
// The parameter panel's engine side: it keeps the ParameterBuffer and the panel's display state of the
// selected device, decodes the parameter block when the monitor engine hands it over, applies the layout
// rules, and turns the operator's changes into requests on the engine. No Qt: the panel widget paints the
// state it is given and reports the operator's changes here.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app_config.h"
#include "core/prompter.h"
#include "device/parameter_buffer.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_view.h"
#include "parameters/level_keys.h"
#include "parameters/panel_state.h"
#include "parameters/service_mode.h"
#include "parameters/write_rules.h"

namespace tx {

class ParameterPanelView {
public:
    virtual ~ParameterPanelView() = default;
    virtual void ShowPanelState(const ParameterPanelState& state) = 0;
    // The panel refused the entry of `control`: `note` says why, briefly, beside the box.
    virtual void ShowEntryNote(Control control, const std::string& note) = 0;
    // How a change of the key of `level` (1..3) ended, beside its list.
    virtual void ShowKeyNote(int level, const std::string& note) = 0;
};

class ParameterEditor : public RequestListener {
public:
    // `requests` and `state` are the monitor engine's: its requests, and the devices it watches.
    ParameterEditor(EngineRequests& requests, DeviceRoster& state, MonitorView& view)
        : requests_(requests), state_(state), view_(view) {}

    // The widget that paints the state; null for none.
    void SetPanelView(ParameterPanelView* panel);
    // The service code of the hidden box and the unlock code the commands carry (txutil.ini).
    void SetConfig(const AppConfig& config) { config_ = config; }

    // --- the monitor engine and its poll cycle ---
    // Answer of a parameter block read (steps 10..14) of the selected `device`. True once the block is
    // complete (the panel then is revealed).
    bool DecodeParameterBlock(const ParameterBlockAnswer& answer, DeviceSlot& device);
    // Step 9 with a model C device selected that restricts reading: lay the panel out and fill it from what
    // is known (the "N/A" state).
    void RefreshParameterPanel();

    // --- the operator ---
    void ChooseItem(Control control, int index);
    void EnterText(Control control, std::string_view text);
    // Enter in the hidden code box with a text other than the diagnostics codes.
    void EnterCode(std::string_view text);
    // ClearBt1Click: asks first, then queues the command on the engine.
    void RunCommand(DeviceCommand command, Prompter& prompter);

    // --- the security group's key lists and the password dialog ---
    void OpenKeyList();                        // Pass3DropDown
    // A click on item `item` of SLevel: the level the operator wants the selected device at.
    void ChooseLevel(int item) { requests_.ChooseSecurityLevel(item); }
    void CloseKeyList(int level, int index);   // Pass1CloseUp; level 1..3; may ask for the key
    // The password dialog is to be shown for the key of `keyRegister`. False when it must not be shown: it
    // is open already, or no device is selected.
    bool PasswordDialogShown(int keyRegister);
    // The dialog closed with `text` in its box: queues the key write for the device it was shown for.
    void PasswordDialogClosed(std::string_view text);
    bool PasswordDialogOpen() const { return keyChange_.DialogOpen(); }
    // The security group was painted from a read of the device: a key write it confirmed is judged by it.
    void SecurityShown(const SecurityDisplay& display);

    // --- parts of the panel that the monitor's decoders drive ---
    void ShowCalibrationControls(bool on, bool withModelBcControls);
    void ShowCalibrationValues(const CalibrationDisplay& display);
    // While a program runs ProgDisp takes the place of the SV edit, with `item` selected.
    void ShowProgramDisplay(int item);
    void ShowSvEdit();

    // The end of a write the panel queued: a refusal is said beside the control that asked for it.
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override;

    const ParameterBuffer& Buffer() const { return buffer_; }
    const ParameterPanelState& Panel() const { return panel_; }

private:
    bool HasSelectedDevice() const;
    WriteContext SelectedDevice() const;
    void ShowMenuStates();
    void KeepSecurityGroupHidden();
    void Publish();
    void Apply(const WriteDecision& decision, Control control);

    EngineRequests& requests_;
    DeviceRoster& state_;
    MonitorView& view_;
    ParameterPanelView* panelView_ = nullptr;
    ParameterBuffer buffer_;
    ParameterPanelState panel_;
    AppConfig config_;
    LevelKeyChange keyChange_;
    bool serviceCodeHeld_ = false;  // the code box holds the service code: the security group stays hidden
    std::vector<std::pair<int, Control>> askedBy_;  // the control each waiting write of the panel came from
    Prompter* commandPrompter_ = nullptr;           // where the last device command was confirmed
    struct KeyAsked {
        int Level = 0;
        int Wanted = 0;          // the list's state the operator chose: 0 Disable, 1 Enable
        bool Written = false;    // the device confirmed the write; its state read next tells the outcome
    };
    std::optional<KeyAsked> keyAsked_;
};

}  // namespace tx
