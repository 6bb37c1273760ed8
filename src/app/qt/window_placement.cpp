#include "app/qt/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "ui/user_settings.h"

namespace tx {

QString WindowPlacementKey(const QString& windowName) {
    return QStringLiteral("windows/") + windowName + QStringLiteral("/geometry");
}

WindowPlacement::WindowPlacement(QStringList windowNames, QObject* parent)
    : QObject(parent), names_(std::move(windowNames)) {
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::SaveOpenWindows);
}

bool WindowPlacement::Watches(const QWidget* widget) const {
    return widget != nullptr && widget->isWindow() && names_.contains(widget->objectName());
}

void WindowPlacement::SaveOpenWindows() const {
    const auto settings = OpenUserSettings();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (Watches(window) && window->isVisible()) {
            settings->setValue(WindowPlacementKey(window->objectName()), window->saveGeometry());
        }
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!Watches(window)) return false;
    const QString key = WindowPlacementKey(window->objectName());
    if (type == QEvent::Hide) {
        OpenUserSettings()->setValue(key, window->saveGeometry());
    } else if (!event->spontaneous()) {
        // At every showing, not only the first of a run: a window manager places a window shown again as
        // it places a new one (often at the top left corner).
        const QByteArray saved = OpenUserSettings()->value(key).toByteArray();
        if (saved.isEmpty()) return false;
        window->restoreGeometry(saved);
        // Some window managers (openbox) place a window mapped again by their own rule all the same: once
        // it is up, it is put back.
        const QPoint place = window->pos();
        QTimer::singleShot(0, window, [window, place] {
            if (window->isVisible() && !window->isMaximized() && window->pos() != place) window->move(place);
        });
    }
    return false;
}

}  // namespace tx
