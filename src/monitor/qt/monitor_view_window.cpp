// The monitor window's side of MonitorView: what the engine and the decoders tell it, painted onto the
// controls.
#include <QAction>
#include <QLabel>

#include "core/message_texts.h"
#include "device/status_texts.h"
#include "monitor/qt/device_panel_widget.h"
#include "monitor/qt/diagnostics_strip_widget.h"
#include "monitor/qt/front_panel_widget.h"
#include "monitor/qt/monitor_controls_widget.h"
#include "monitor/qt/monitor_parameter_panel.h"
#include "monitor/qt/monitor_window.h"
#include "monitor/qt/trend_view_widget.h"

namespace tx {

namespace {

// Carries out the MonitorView calls by passing each one to the control that shows it: a slot's
// device panel, the front panel txa1_ and its two output gauges, the diagnostics strip, the
// parameter panel or the trend view. Per-slot calls find the panel through Panel(slot), which
// gives null outside the slot range, and then skip the panel's part of the work. Calls whose
// display sets FrontPanel also repaint the one shared front panel, so only displays marked that
// way reach it. kRestoredSvFontFactor is the SV font factor that is set again whenever the SV edit
// is restored.
constexpr int kRestoredSvFontFactor = 32;

// Device numbers start at 1 for the operator, so slot 2 gives the prefix followed by "3", with the
// active suffix added when the slot runs.
QString DeviceCaption(int slot, bool active) {
    QString caption = QString::fromLatin1(msg::kDevicePrefix) + QString::number(slot + 1);
    if (active) caption += QString::fromLatin1(msg::kActiveSuffix);
    return caption;
}

}  // namespace

void TPMonitor::ShowSlotOn(int slot) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowOn();
    // The null check above keeps slot inside deviceItems_, which has the same kSlotCount entries
    // as the panels.
    deviceItems_[static_cast<std::size_t>(slot)]->setText(DeviceCaption(slot, true));
    emit DevicesChanged();
}

void TPMonitor::ShowSlotDropped(int slot, DropReason why) {
    if (DevicePanelWidget* panel = Panel(slot)) {
        // LateAnswers and AnswersDoNotFit each have their own notice, and any other reason gets
        // the general dropped notice.
        panel->ShowDropped(why == DropReason::LateAnswers       ? kSlotLateNotice
                           : why == DropReason::AnswersDoNotFit ? kSlotMisfitNotice
                                                                : kSlotDroppedNotice);
    }
}

void TPMonitor::ShowSlotPaused(int slot, const std::string& why) {
    if (DevicePanelWidget* panel = Panel(slot)) panel->ShowPaused(why);
}

void TPMonitor::ShowSlotOff(int slot) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowOff();
    deviceItems_[static_cast<std::size_t>(slot)]->setText(DeviceCaption(slot, false));
    emit DevicesChanged();
}

void TPMonitor::MarkSelection(int slot, bool on) {
    if (DevicePanelWidget* panel = Panel(slot)) panel->MarkSelected(on);
    // Only a slot becoming selected tells the parameter panel. DevicesChanged is emitted even when
    // the slot has no panel.
    if (on) paraPL_->SelectionChanged();
    emit DevicesChanged();
}

void TPMonitor::SetRunLamp(int slot, Rgb colour) {
    if (DevicePanelWidget* panel = Panel(slot)) panel->SetRunLamp(colour);
}

void TPMonitor::ShowSlotModel(int slot, ModelCode model) {
    if (DevicePanelWidget* panel = Panel(slot)) panel->ShowModel(model);
    // This is emitted even when the slot is out of range.
    emit DevicesChanged();
}

void TPMonitor::ShowPvSv(int slot, const PvSvDisplay& display) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowPvSv(display);
    // The device panel always shows the values, but the front panel and gauges only follow a
    // display marked FrontPanel.
    if (!display.FrontPanel) return;
    txa1_->ShowPv(display.PvText, display.FrontPvCentred, display.FrontPvFontFactor);
    if (display.FrontSvShown) txa1_->ShowSv(display.SvText);
    // The SV edit is restored after PV and SV are painted, and the font factor goes back to the
    // fixed kRestoredSvFontFactor.
    if (display.RestoreSvEdit) {
        txa1_->SetSvFontFactor(kRestoredSvFontFactor);
        paraPL_->RestoreSvEdit();
    }
}

void TPMonitor::ShowOutputs(int slot, const OutputsDisplay& display) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowOutputs(display);
    if (!display.FrontPanel) return;
    ShowOutputGauge(o1Lb_, out1Qty_, display.Out1);
    ShowOutputGauge(o2Lb_, out2Qty_, display.Out2);
}

void TPMonitor::ShowLamps(int slot, const LampsDisplay& display) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowLamps(display);
    if (display.FrontPanel) txa1_->ShowLamps(display);
}

void TPMonitor::ShowProgramStatus(int slot, const ProgramStatusDisplay& display) {
    DevicePanelWidget* panel = Panel(slot);
    if (panel == nullptr) return;
    panel->ShowSvText(display.Text);
    if (display.FrontPanel) {
        txa1_->ShowSv(display.Text);
        txa1_->SetSvFontFactor(display.FrontSvFontFactor);
    }
    // The program display is refreshed whether or not FrontPanel is set, but only when the slot
    // has a panel.
    if (display.ShowProgDisp) paraPL_->ShowProgramDisplay(display.ProgDispItem);
}

int TPMonitor::SlotAddress(int slot) {
    const DevicePanelWidget* panel = Panel(slot);
    // A slot outside 0..3 answers with address 1.
    return panel != nullptr ? panel->Address() : 1;
}

void TPMonitor::ClearFrontPanel() {
    txa1_->Clear();
    // The lower area is left empty: neither the parameter panel nor the trend shows until
    // ShowLowerView picks one.
    paraPL_->hide();
    drawIme_->hide();
    for (QWidget* widget : {static_cast<QWidget*>(o1Lb_), static_cast<QWidget*>(o2Lb_),
                            static_cast<QWidget*>(out1Qty_), static_cast<QWidget*>(out2Qty_)}) {
        widget->hide();
    }
}

void TPMonitor::ShowDiagnosticValues(const std::string& voltage, const std::string& coldJunction) {
    debugPL_->ShowValues(voltage, coldJunction);
}

void TPMonitor::ShowExecCount(int slot, std::uint32_t count) { debugPL_->ShowExecCount(slot, count); }

void TPMonitor::ShowErrorCount(int slot, std::uint32_t count) { debugPL_->ShowErrorCount(slot, count); }

void TPMonitor::ShowErrorLine(const std::string& text, Rgb colour) {
    errMessage_->setText(QString::fromStdString(text));
    SetTextColour(errMessage_, colour);
}

void TPMonitor::ShowDiagnostics(bool on) {
    debugPL_->setVisible(on);
    errMessage_->setVisible(on);
}

void TPMonitor::ShowPortError(const std::string& text) { prompter_.ShowMessage(text); }

void TPMonitor::SetMenuEnabled(MonitorMenu item, bool on) {
    if (QAction* action = MenuItem(item)) action->setEnabled(on);
}

void TPMonitor::SetMenuChecked(MonitorMenu item, bool on) {
    if (QAction* action = MenuItem(item)) action->setChecked(on);
}

void TPMonitor::ShowParameterPanel() {
    paraPL_->show();
    paraPL_->raise();
}

void TPMonitor::RefreshParameterPanel() { paraPL_->Refresh(); }

void TPMonitor::ShowSecurity(const SecurityDisplay& display) { paraPL_->ShowSecurity(display); }

void TPMonitor::ShowPasswordDialog(int keyRegister) { paraPL_->ShowPasswordDialog(keyRegister); }

void TPMonitor::ShowCalibrationControls(bool on, bool withModelBcControls) {
    paraPL_->ShowCalibrationControls(on, withModelBcControls);
}

void TPMonitor::ShowCalibrationValues(const CalibrationDisplay& display) { paraPL_->ShowCalibrationValues(display); }

void TPMonitor::SetSecurityPanelVisible(bool on) { paraPL_->SetSecurityPanelVisible(on); }

// The trend and the parameter panel share one place, so the one shown is raised above the other.
void TPMonitor::ShowLowerView(LowerView view) {
    if (view == LowerView::Trend) {
        paraPL_->hide();
        drawIme_->show();
        drawIme_->raise();
    } else {
        paraPL_->show();
        paraPL_->raise();
        drawIme_->hide();
    }
}

void TPMonitor::SampleTrend() { drawIme_->Tick(); }

void TPMonitor::RedrawTrend() { drawIme_->Redraw(); }

// The timer ticks every kTrendTimerMs, and each timeout reaches the engine through Timer1Timer.
void TPMonitor::StartTrendTimer() { timer1_.start(); }

void TPMonitor::StopTrendTimer() { timer1_.stop(); }

// Only this slot's trend restarts; the other slots keep their samples.
void TPMonitor::ResetTrend(int slot) { drawIme_->Trend().RestartSlot(slot); }

// close() runs closeEvent. It asks about a running transfer unless EXIT > OK already asked, and
// when the close is accepted it stops the engine.
void TPMonitor::CloseWindow() { close(); }

}  // namespace tx
