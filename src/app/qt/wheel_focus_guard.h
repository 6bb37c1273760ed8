#pragma once
// Spin boxes, combo boxes, lists and sliders take the mouse wheel only while they have the focus: a wheel
// notch that merely passes over a live slot's address box must not re-point the slot. Installed once on the
// application, it watches every widget.
#include <QObject>

namespace tx {

class WheelFocusGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one guard, owned by the application.
void InstallWheelFocusGuard();

}  // namespace tx
