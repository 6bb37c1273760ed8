/*
 * Builds the frameless, always-on-top, application-modal message window of a device change and
 * runs each showing of it. The constructor lays out two bold centred lines and a hidden OK button
 * in design-size pixels. ShowUpdateMessage picks both texts from the message kind, then fits and
 * places the window, starts the shared timer with the message's display time and shows it.
 * hideEvent then hands control back through the stored callback.
 */
#include "protocol/qt/update_message_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "core/message_texts.h"
#include "ui/fit_layout.h"

namespace tx {

namespace {

constexpr int kDesignFontPoints = 10;

// Each line spans the full design width and is 24 pixels high at y, with its colour set through a
// style sheet.
QLabel* MakeLine(QWidget* parent, const char* name, const char* colour, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(0, y, kUpdateMessageWidth, 24);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1").arg(QString::fromLatin1(colour)));
    return label;
}

}  // namespace

TDISPUPDATE::TDISPUPDATE(QTimer& timer1, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      timer1_(timer1),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("DISPUPDATE"));
    resize(kUpdateMessageWidth, kUpdateMessageHeight);
    setWindowModality(Qt::ApplicationModal);
    // Without auto-fill background, the palette's Window colour would not be painted behind the
    // children.
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    setPalette(cream);
    setAutoFillBackground(true);
    PWRLB1 = MakeLine(this, "PWRLB1", "blue", 20);
    PWRLB2 = MakeLine(this, "PWRLB2", "red", 52);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Centred: 640 / 2 - 40 = 280, so the 80-pixel button runs from 280 to 360 around the middle
    // at 320.
    Button1->setGeometry(kUpdateMessageWidth / 2 - 40, 70, 80, 26);
    Button1->setStyleSheet(QStringLiteral("color: purple; font-weight: bold"));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    QFont font = PWRLB1->font();
    font.setBold(true);
    font.setPointSize(kDesignFontPoints);
    PWRLB1->setFont(font);
    PWRLB2->setFont(font);
    fit_ = new FitLayout(this, QSize(kUpdateMessageWidth, kUpdateMessageHeight));
    fit_->Capture();
}

void TDISPUPDATE::ShowUpdateMessage(UpdateMessage message, std::function<void()> closed) {
    closed_ = std::move(closed);
    const bool changing = message == UpdateMessage::Changing;
    PWRLB1->setText(QString::fromLatin1(changing ? msg::kChangingProtocol : msg::kAutoSyncSuccess));
    PWRLB2->setText(QString::fromLatin1(changing ? msg::kPleaseWait : msg::kAutoSyncHint));
    // Sized for the screen, then centred on the main window as far as the screen allows.
    if (const QScreen* screen = mainWindow_ != nullptr ? mainWindow_->screen() : this->screen()) {
        const QRect area = screen->availableGeometry();
        fit_->OpenOn(area);
        if (mainWindow_ != nullptr) {
            QRect place = geometry();
            place.moveCenter(mainWindow_->geometry().center());
            // std::max keeps the clamp's upper bound no lower than its lower bound when the window
            // is wider or taller than the area, which std::clamp needs; for an area from 0 to 1919
            // and a width of 640, the left edge stays within 0 to 1279.
            place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - width())));
            place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - height())));
            move(place.topLeft());
        }
    }
    // QTimer::start restarts a running timer, so each new message gets its full display time from
    // now.
    timer1_.setInterval(UpdateMessageMs(message));
    timer1_.start();
    show();
}

void TDISPUPDATE::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Whoever waits goes on only once the window is down; a second hide does not call it again.
    if (auto closed = std::exchange(closed_, nullptr)) closed();
}

}  // namespace tx
