#pragma once
// Stands in for the parameter panel until the program has one: only the FWVersion panel, which the
// monitor window's code box needs.
#include "monitor/qt/monitor_parameter_panel.h"

class QLabel;

namespace tx {

class PlaceholderParameterPanel : public MonitorParameterPanel {
public:
    PlaceholderParameterPanel(int windowWidth, QWidget* parent = nullptr);

    QWidget* FirmwareVersionPanel() override;

private:
    QLabel* fwVersion_ = nullptr;
};

}  // namespace tx
