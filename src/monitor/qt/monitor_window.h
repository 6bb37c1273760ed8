#pragma once
// TPMonitor, the monitor window: four device panels, the front-panel picture of the selected device with
// its output gauges, the hidden diagnostics strip and error line, and the lower area with the parameter
// panel (SETTING) or the PV trend (PV RECORD).
//
// The window is thin: its handlers turn the operator's actions into calls of the MonitorEngine, and the
// MonitorView calls of the engine and the decoders are painted onto the controls. The window lives for the
// whole run; every showing resets the engine, closing it stops the engine and frees the port. Closing it
// while a transfer runs asks first, and the transfer's end then says what the controller holds.
//
// Built on the 808-pixel design and laid out by the windows' rule (ui/fit_layout.h): every position, size
// and font is scaled by W / 808, W the width that keeps the design's proportions inside the window, again
// at every resize. It opens as large as the screen's available area allows and is then maximised; its PV
// trend's chart is made for that width and is shown to scale in a box of another size.
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "core/file_chooser.h"
#include "core/prompter.h"
#include "link/clock.h"
#include "link/com_port.h"
#include "monitor/monitor_engine.h"
#include "monitor/qt/monitor_parameter_panel.h"
#include "monitor/monitor_view.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace tx {

class DevicePanelWidget;
class DiagnosticsStripWidget;
class FitLayout;
class FrontPanelWidget;
class GaugeWidget;
class TPMonitor;
class TrendViewWidget;

struct MonitorWindowParts {
    AppState& State;
    Prompter& Prompt;
    Clock& LinkClock;
    std::unique_ptr<ComPort> Port;  // the monitor's own serial port
    int Width = 0;                  // W to open with; 0: the width that fits Area
    ParameterPanelFactory MakeParameterPanel;  // empty: a placeholder panel
    FileChooser* Files = nullptr;              // the file dialogs of the FILE menu; null: every choice cancelled
    QSize Area = {};                // the screen area to fit; empty: the primary screen's available area
};

// W of a monitor window as large as an area of the screen allows, frame, title bar and menu included.
int MonitorWidthFor(QSize area);

inline constexpr int kTrendTimerMs = 1000;
inline constexpr std::size_t kMonitorMenuCount = static_cast<std::size_t>(MonitorMenu::PvRecord) + 1;

class TPMonitor : public QMainWindow, public MonitorView {
    Q_OBJECT
public:
    explicit TPMonitor(MonitorWindowParts parts, QWidget* parent = nullptr);
    ~TPMonitor() override;

    MonitorEngine& Engine() { return *engine_; }
    int DesignWidth() const { return width_; }  // W the window is laid out for now
    QAction* MenuItem(MonitorMenu item) const { return menuItems_[static_cast<std::size_t>(item)]; }
    TrendViewWidget& DrawIme() { return *drawIme_; }
    MonitorParameterPanel& ParaPL() { return *paraPL_; }
    Prompter& Prompt() { return prompter_; }
    FileChooser& Files() { return *files_; }

    // Handlers.
    void FormShow();
    void FormClose();
    void RunBt0Click(int tag);      // RunBt0..RunBt3 and DEVICE 1..4
    void ComAddr0Change(int tag);   // ComAddr0..ComAddr3
    void Adr0LbClick(int tag);      // Adr0Lb..Adr3Lb
    void ClrBt0MouseDown(int tag);  // ClrBt0..ClrBt3
    void Timer1Timer();
    void SETTING1Click();
    void RECORD1Click();
    void Close2Click();
    void FWVersionDblClick();
    void PassEditKeyPress();  // Enter in the code box
    void OPEN1Click();
    void SAVE1Click();
    void SAVEAS1Click();
    void UPLOAD1Click();
    void DOWNLOAD1Click(bool broadcast);  // WRITE TO SELECTED DEVICE; with `broadcast` WRITE TO ALL CONNECTED DEVICE
    void WriteEachClick();                // WRITE TO EACH CONNECTED DEVICE

    // --- MonitorView ---
    void ShowSlotOn(int slot) override;
    void ShowSlotOff(int slot) override;
    void ShowSlotDropped(int slot, DropReason why) override;
    void ShowSlotPaused(int slot, const std::string& why) override;
    void MarkSelection(int slot, bool on) override;
    void SetRunLamp(int slot, Rgb colour) override;
    void ShowSlotModel(int slot, ModelCode model) override;
    void ShowPvSv(int slot, const PvSvDisplay& display) override;
    void ShowOutputs(int slot, const OutputsDisplay& display) override;
    void ShowLamps(int slot, const LampsDisplay& display) override;
    void ShowProgramStatus(int slot, const ProgramStatusDisplay& display) override;
    int SlotAddress(int slot) override;
    void ClearFrontPanel() override;
    void ShowDiagnosticValues(const std::string& voltage, const std::string& coldJunction) override;
    void ShowExecCount(int slot, std::uint32_t count) override;
    void ShowErrorCount(int slot, std::uint32_t count) override;
    void ShowErrorLine(const std::string& text, Rgb colour) override;
    void ShowDiagnostics(bool on) override;
    void ShowPortError(const std::string& text) override;
    void SetMenuEnabled(MonitorMenu item, bool on) override;
    void SetMenuChecked(MonitorMenu item, bool on) override;
    void ShowParameterPanel() override;
    void RefreshParameterPanel() override;
    void ShowSecurity(const SecurityDisplay& display) override;
    void ShowPasswordDialog(int keyRegister) override;
    void ShowCalibrationControls(bool on, bool withModelBcControls) override;
    void ShowCalibrationValues(const CalibrationDisplay& display) override;
    void SetSecurityPanelVisible(bool on) override;
    void ShowLowerView(LowerView view) override;
    void SampleTrend() override;
    void RedrawTrend() override;
    void StartTrendTimer() override;
    void StopTrendTimer() override;
    void ResetTrend(int slot) override;
    void CloseWindow() override;

signals:
    // A slot went on or off, changed its model or address, or the selection moved.
    void DevicesChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildClientArea(const ParameterPanelFactory& makeParameterPanel, int chartWidth);
    void LaidOut(int layoutWidth);
    void BuildCodeBox();
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption);
    DevicePanelWidget* Panel(int slot) const;  // nullptr outside 0..3
    // While a transfer runs, asks whether to stop it and close; true when nothing runs or the answer is Yes.
    bool MayStopTransfer();

    AppState& app_;
    Prompter& prompter_;
    FileChooser* files_;
    int width_;  // W: the design while the controls are built, then the layout's
    std::unique_ptr<ComPort> port_;  // outlives the engine that drives it
    std::unique_ptr<MonitorEngine> engine_;

    QWidget* client_ = nullptr;
    FitLayout* fit_ = nullptr;
    DiagnosticsStripWidget* debugPL_ = nullptr;
    FrontPanelWidget* txa1_ = nullptr;
    QLabel* o1Lb_ = nullptr;
    GaugeWidget* out1Qty_ = nullptr;
    QLabel* o2Lb_ = nullptr;
    GaugeWidget* out2Qty_ = nullptr;
    std::array<DevicePanelWidget*, kSlotCount> panels_{};
    QLabel* errMessage_ = nullptr;
    TrendViewWidget* drawIme_ = nullptr;
    MonitorParameterPanel* paraPL_ = nullptr;
    QWidget* fwVersion_ = nullptr;
    QLineEdit* passEdit_ = nullptr;

    std::array<QAction*, kMonitorMenuCount> menuItems_{};  // by MonitorMenu
    std::array<QAction*, kSlotCount> deviceItems_{};
    QTimer timer1_;
    bool closeAsked_ = false;  // EXIT > OK has asked already: the close that follows asks no more
};

}  // namespace tx
