#pragma once
// One device slot of the monitor window: the selection frame, the address panel and spin edit, the
// Connect/Cancel button and run lamp, PV and SV with the unit, the alarm lamps, and the two output gauges.
// It only paints what it is told and reports the operator's presses with the slot number.
#include <QWidget>

#include <array>
#include <string>

#include "device/model_code.h"
#include "monitor/monitor_display.h"
#include "core/display_colours.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tx {

class ClickPanel;
class GaugeWidget;
class ShapeWidget;

inline constexpr int kDevicePanelWidth = 249;  // design pixels
inline constexpr int kDevicePanelHeight = 110;

class DevicePanelWidget : public QWidget {
    Q_OBJECT
public:
    DevicePanelWidget(int slot, int windowWidth, QWidget* parent = nullptr);

    int Slot() const { return slot_; }
    int Address() const;  // the spin edit, 1..247

    void ShowOn();
    void ShowOff();
    void ShowDropped(const char* why);  // the slot went off because of its device's answers: why, in words
    // Not polled while a transfer with another device holds the line (grey lamp, `why`); empty: resumed.
    void ShowPaused(const std::string& why);
    void MarkSelected(bool on);
    void SetRunLamp(Rgb colour);
    void ShowModel(ModelCode model);
    void ShowPvSv(const PvSvDisplay& display);
    void ShowSvText(const std::string& text);  // program status in place of the SV
    void ShowOutputs(const OutputsDisplay& display);
    void ShowLamps(const LampsDisplay& display);
    // The window was laid out again for a width W: the PV's font follows.
    void SetLayoutWidth(int windowWidth);

signals:
    void RunClicked(int slot);
    void AddressEdited(int slot);
    void AddressPanelPressed(int slot);

private:
    QString Name(const char* control) const;
    void BuildHeader();
    void BuildValues();
    void BuildLamps();
    void BuildOutputs();

    int slot_;
    int width_;  // of the window, for scaling
    int pvFontFactor_;

    ShapeWidget* selPanel_ = nullptr;
    ClickPanel* adrLb_ = nullptr;
    QSpinBox* comAddr_ = nullptr;
    QPushButton* runBt_ = nullptr;
    ShapeWidget* runLed_ = nullptr;
    QLineEdit* pv_ = nullptr;
    QLabel* degLb_ = nullptr;
    QLineEdit* sv_ = nullptr;
    std::array<ShapeWidget*, 3> almLed_{};
    std::array<QLabel*, 3> almLb_{};
    QWidget* statusPl_ = nullptr;
    QLabel* ct_ = nullptr;
    QLabel* o1Lb_ = nullptr;
    GaugeWidget* out1_ = nullptr;
    QLabel* o2Lb_ = nullptr;
    GaugeWidget* out2_ = nullptr;
    QLabel* dropNotice_ = nullptr;
    // While paused the note takes the outputs' place, which come back as they were when it resumes.
    bool paused_ = false;
    std::array<bool, 4> outputsShown_{};
    std::array<QWidget*, 4> Outputs() const;
    void HideOutputsWhilePaused();
};

}  // namespace tx
