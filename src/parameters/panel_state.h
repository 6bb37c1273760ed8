#pragma once
// What the parameter panel shows: per control its text or list item, whether it is shown and usable, and
// the panel-wide choices (which of the shared places is in front, captions, group enabling). The decoder
// and the panel rules compute it; the widget only paints it.
#include <array>
#include <string>

#include "device/parameter_controls.h"

namespace tx {

inline constexpr int kNoItem = -1;  // a list showing no selection

struct ControlState {
    std::string Text = "0";  // entry boxes; for a list, a text shown while no item is selected ("N/A")
    int Item = kNoItem;      // lists; kNoItem or a value outside the items shows no selection
    bool Visible = true;     // the control and its caption
    bool Enabled = true;
};

struct ParameterPanelState {
    ParameterPanelState();

    std::array<ControlState, kControlCount> Controls;
    std::array<bool, kPanelGroupCount> GroupEnabled{};

    MethodGroup Front = MethodGroup::Pid;  // PID, ON-OFF or Manual group in front
    bool PdOffsetFront = false;            // "PD Offset" with PDOffset in front, else "I Offset" with IOffset

    // Captions of the two shared places: HeatCool/Out1Sel and ComWrite/Out2Sel.
    std::string Place1Caption;
    std::string Place2Caption;

    std::string FirmwareCaption;

    // Menu entries and the security group that the visibility pass sets.
    bool UploadEnabled = false;
    bool RampSoakEnabled = false;
    bool SecurityGroupShown = false;
    // ClearBt1 and ClearBt2, shown with the calibration controls.
    bool CommandButtonsShown = false;

    ControlState& operator[](Control control) { return Controls[static_cast<std::size_t>(ControlIndex(control))]; }
    const ControlState& operator[](Control control) const {
        return Controls[static_cast<std::size_t>(ControlIndex(control))];
    }
    bool& GroupOn(PanelGroup group) { return GroupEnabled[static_cast<std::size_t>(GroupIndex(group))]; }
    bool GroupOn(PanelGroup group) const { return GroupEnabled[static_cast<std::size_t>(GroupIndex(group))]; }
};

// The item a list shows for a value: the value when it is one of the list's items, else no selection.
int ItemFor(Control control, int value);

}  // namespace tx
