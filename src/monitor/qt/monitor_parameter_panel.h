#pragma once
// ParaPL, the parameter panel of the monitor window's SETTING view, as the window sees it. The window
// places it in the lower area, shows and hides it, hides its code box under the FWVersion panel, and
// passes on what the engine and the decoders tell the parameter panel. The defaults do nothing, so a panel
// only overrides what it shows.
#include <QWidget>

#include <functional>
#include <string>

#include "core/app_config.h"
#include "core/file_chooser.h"
#include "core/prompter.h"
#include "monitor/engine_requests.h"
#include "monitor/monitor_display.h"

namespace tx {

// The panel's place in design pixels: its groups take the first 264 rows, its status line (two lines of
// text at most) the rest.
inline constexpr int kPanelWidth = 785;
inline constexpr int kPanelHeight = 296;
inline constexpr int kStatusLineHeight = 30;

class MonitorParameterPanel : public QWidget {
public:
    using QWidget::QWidget;

    // The "Firmware Version" panel, under which the window keeps its code box.
    virtual QWidget* FirmwareVersionPanel() = 0;

    // Restricted model C: lay the panel out and fill it from what is known, without a parameter read.
    virtual void Refresh() {}
    virtual void ShowSecurity(const SecurityDisplay& /*display*/) {}
    // SecurityPL: shown with the SETTING view of a model C device, hidden by PV RECORD.
    virtual void SetSecurityPanelVisible(bool /*on*/) {}
    // The password dialog asks for a level key; on close it queues the key write.
    virtual void ShowPasswordDialog(int /*keyRegister*/) {}
    virtual void ShowCalibrationControls(bool /*on*/, bool /*withModelBcControls*/) {}
    virtual void ShowCalibrationValues(const CalibrationDisplay& /*display*/) {}
    // ProgDisp shown with the item selected in place of the SV edit, while a program runs.
    virtual void ShowProgramDisplay(int /*item*/) {}
    // ProgDisp hidden and the SV edit shown again.
    virtual void RestoreSvEdit() {}
    // A text entered in the code box other than the diagnostics codes (the service code, for example).
    virtual void CodeEntered(const std::string& /*text*/) {}
    // Another device became the selected one.
    virtual void SelectionChanged() {}
    // The FILE menu (OPEN, SAVE, SAVE AS) and the PARAMETERS menu's transfers.
    virtual void OpenFile() {}
    virtual void SaveFile() {}
    virtual void SaveFileAs() {}
    virtual void Upload() {}
    // WRITE TO SELECTED DEVICE, or with `broadcast` WRITE TO ALL CONNECTED DEVICE.
    virtual void Download(bool /*broadcast*/) {}
    // WRITE TO EACH CONNECTED DEVICE.
    virtual void WriteToEach() {}
    // The monitor was laid out again for a width W (its controls and fonts are placed by the monitor).
    virtual void SetLayoutWidth(int /*windowWidth*/) {}
};

class MonitorView;

// What the monitor window lends its parameter panel: its width, its view (to reach the menu items the
// panel serves), its message boxes, its file dialogs, and the settings of txutil.ini.
struct ParameterPanelServices {
    int WindowWidth;
    MonitorView& View;
    Prompter& Prompt;
    FileChooser& Files;
    AppConfig Config = {};
};

// Builds the parameter panel (ParaPL) as a child of `parent`; it keeps the engine's request interface to
// hand over its requests and read the devices.
using ParameterPanelFactory = std::function<MonitorParameterPanel*(QWidget* parent, EngineRequests& engine,
                                                                   const ParameterPanelServices& window)>;

}  // namespace tx
