#include "app/qt/wheel_focus_guard.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace tx {

namespace {

// The control a wheel event over `widget` would change: the widget itself, or the list whose viewport it is.
QWidget* WheelTaker(QWidget* widget) {
    // A scroll bar only scrolls; a list passes its own wheel on to its scroll bar once it has taken it.
    if (qobject_cast<QScrollBar*>(widget) != nullptr) return nullptr;
    if (qobject_cast<QAbstractSpinBox*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
        qobject_cast<QAbstractSlider*>(widget) != nullptr || qobject_cast<QAbstractItemView*>(widget) != nullptr) {
        return widget;
    }
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view != nullptr && view->viewport() == widget ? view : nullptr;
}

bool HoldsFocus(const QWidget* taker) {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == taker || taker->isAncestorOf(focus) || focus->focusProxy() == taker);
}

}  // namespace

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // The wheel would otherwise give these controls the focus first and then change them.
        if (WheelTaker(widget) == widget && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    QWidget* taker = WheelTaker(widget);
    return taker != nullptr && !HoldsFocus(taker);
}

void InstallWheelFocusGuard() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new WheelFocusGuard(app));
}

}  // namespace tx
