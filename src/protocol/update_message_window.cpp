#include "protocol/update_message_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "core/message_texts.h"

namespace tx {

namespace {

constexpr int kMessageDesignWidth = 384;  // the window's own design width, by which it scales its texts
constexpr int kDesignFontPoints = 10;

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
    setFixedSize(kUpdateMessageWidth, kUpdateMessageHeight);
    setWindowModality(Qt::ApplicationModal);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    setPalette(cream);
    setAutoFillBackground(true);
    PWRLB1 = MakeLine(this, "PWRLB1", "blue", 20);
    PWRLB2 = MakeLine(this, "PWRLB2", "red", 52);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(kUpdateMessageWidth / 2 - 40, 70, 80, 26);
    Button1->setStyleSheet(QStringLiteral("color: purple; font-weight: bold"));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void TDISPUPDATE::ScaleToWidth() {
    QFont font = PWRLB1->font();
    font.setBold(true);
    font.setPointSize(std::max(1, kDesignFontPoints * width() / kMessageDesignWidth));
    PWRLB1->setFont(font);
    PWRLB2->setFont(font);
}

void TDISPUPDATE::ShowUpdateMessage(UpdateMessage message, std::function<void()> closed) {
    closed_ = std::move(closed);
    ScaleToWidth();
    const bool changing = message == UpdateMessage::Changing;
    PWRLB1->setText(QString::fromLatin1(changing ? msg::kChangingProtocol : msg::kAutoSyncSuccess));
    PWRLB2->setText(QString::fromLatin1(changing ? msg::kPleaseWait : msg::kAutoSyncHint));
    if (mainWindow_ != nullptr) {
        move(mainWindow_->geometry().center() - QPoint(width() / 2, height() / 2));
    }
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
