#include "monitor/qt/placeholder_parameter_panel.h"

#include <QLabel>

#include "monitor/qt/monitor_controls_widget.h"

namespace tx {

PlaceholderParameterPanel::PlaceholderParameterPanel(int windowWidth, QWidget* parent)
    : MonitorParameterPanel(parent) {
    setObjectName(QStringLiteral("ParaPL"));
    SetColours(this, colour::kSilver, colour::kBlack);
    fwVersion_ = new QLabel(QStringLiteral("Firmware Version"), this);
    fwVersion_->setObjectName(QStringLiteral("FWVersion"));
    fwVersion_->setAlignment(Qt::AlignCenter);
    fwVersion_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetColours(fwVersion_, colour::kSilver, colour::kBlack);
    // The label's rectangle (8, 8, 120 by 20) goes to PlaceScaled together with windowWidth, so
    // its final place follows the window width.
    PlaceScaled(fwVersion_, 8, 8, 120, 20, windowWidth);
}

QWidget* PlaceholderParameterPanel::FirmwareVersionPanel() { return fwVersion_; }

}  // namespace tx
