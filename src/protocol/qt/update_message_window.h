#pragma once
// TDISPUPDATE: the small message window of a device change ("CHANGING THE PROTOCOL..." for half a second,
// "COMMUNICATION AUTO SYNCHRONIZE SUCCESS" for three seconds). It lives for the whole run; when shown it
// starts the main window's Timer1 with its display time, and Timer1's event closes it.
#include <QDialog>

#include <functional>

#include "protocol/device_change.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tx {

// The design size: wide enough for the longest line in the window's bold 10-point face.
inline constexpr int kUpdateMessageWidth = 640;
inline constexpr int kUpdateMessageHeight = 102;

class FitLayout;

class TDISPUPDATE : public QDialog, public UpdateMessageWindow {
    Q_OBJECT
public:
    // timer1: the main window's Timer1; the window centres itself on `mainWindow`.
    TDISPUPDATE(QTimer& timer1, QWidget* mainWindow);

    void ShowUpdateMessage(UpdateMessage message, std::function<void()> closed) override;
    void ForgetClosed() override { closed_ = nullptr; }

    QLabel* PWRLB1 = nullptr;
    QLabel* PWRLB2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QTimer& timer1_;
    QWidget* mainWindow_;
    FitLayout* fit_ = nullptr;
    std::function<void()> closed_;
};

}  // namespace tx
