#include "parameters/qt/key_list_widget.h"

#include <QTimer>

namespace tx {

void KeyListWidget::showPopup() {
    if (DroppedDown) DroppedDown();
    QComboBox::showPopup();
}

void KeyListWidget::hidePopup() {
    QComboBox::hidePopup();
    // The list takes a clicked item only after its popup has gone: look at the choice once it has.
    QTimer::singleShot(0, this, [this] {
        if (ClosedUp) ClosedUp();
    });
}

}  // namespace tx
