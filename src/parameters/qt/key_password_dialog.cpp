/*
 * Builds the modal, always-on-top dialog for a four-digit level key and reports each visible
 * closing once through the closed handler. Typing is filtered by FilterKeyEntry, and OK is enabled
 * only at the full digit count. Enter and OK accept; reject empties the box first, so a cancelled
 * closing hands on empty text. done passes the text on and empties the box before the handler
 * runs.
 */
#include "parameters/qt/key_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "parameters/level_keys.h"
#include "ui/fit_layout.h"

namespace tx {

TKeyPassword::TKeyPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KeyPassword"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* first = new QLabel(QStringLiteral("Enter 4 digits of password "), this);
    auto* second = new QLabel(QStringLiteral("with 0~9, A~F"), this);
    first->setObjectName(QStringLiteral("PassLabel1"));
    second->setObjectName(QStringLiteral("PassLabel2"));
    passEdit1_ = new QLineEdit(this);
    passEdit1_->setObjectName(QStringLiteral("PassEdit1"));
    // Typing is cut off at kLevelKeyDigits, so only a full-length entry enables OK.
    passEdit1_->setMaxLength(kLevelKeyDigits);
    passEdit1_->setEchoMode(QLineEdit::Password);
    passEdit1_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    // Nothing typed here is offered back by the input method or a clipboard.
    passEdit1_->setContextMenuPolicy(Qt::NoContextMenu);
    passBt_ = new QPushButton(QStringLiteral("OK"), this);
    cancelBt_ = new QPushButton(QStringLiteral("Cancel"), this);
    passBt_->setObjectName(QStringLiteral("PassBt"));
    cancelBt_->setObjectName(QStringLiteral("CancelBt"));
    // Enter belongs to the box, which closes the dialog with any entry; no button is a default one.
    for (QPushButton* button : {passBt_, cancelBt_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // OK stays off until PassEdit1Change sees exactly kLevelKeyDigits kept characters.
    passBt_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(passBt_);
    buttons->addWidget(cancelBt_);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(passEdit1_);
    layout->addLayout(buttons);

    // Narrow as its contents are, the dialog is made wide enough for its whole title.
    setMinimumWidth(TitleBarWidth(windowTitle()));

    connect(passEdit1_, &QLineEdit::textChanged, this, &TKeyPassword::PassEdit1Change);
    connect(passEdit1_, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(passBt_, &QPushButton::clicked, this, &QDialog::accept);
    // Goes through the overridden reject, which empties the box before done reads it.
    connect(cancelBt_, &QPushButton::clicked, this, &TKeyPassword::reject);
}

// adjustSize comes first, so the centring uses the dialog's current frame; with a null `over` it
// keeps its place. show rather than exec: the result arrives through done.
void TKeyPassword::Open(QWidget* over) {
    passEdit1_->clear();
    adjustSize();
    if (over != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(over->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void TKeyPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set after the base event, so the box takes the focus at every showing.
    passEdit1_->setFocus();
}

void TKeyPassword::PassEdit1Change() {
    const QString text = passEdit1_->text();
    const QString kept = QString::fromStdString(FilterKeyEntry(text.toStdString()));
    if (kept != text) {
        // setText fires textChanged again; on that second pass the text already passes the filter,
        // so it falls through to the OK check.
        passEdit1_->setText(kept);  // comes back here once with the kept text
        return;
    }
    passBt_->setEnabled(text.size() == kLevelKeyDigits);
}

void TKeyPassword::reject() {
    passEdit1_->clear();
    QDialog::reject();
}

// Only a closing of a visible dialog reaches the handler, so a done on a hidden one sends nothing.
// The text is read after the base close and cleared before the handler runs, whatever the handler
// does.
void TKeyPassword::done(int result) {
    const bool wasShown = isVisible();
    QDialog::done(result);
    if (!wasShown) return;
    const std::string text = passEdit1_->text().toStdString();
    passEdit1_->clear();
    if (closed_) closed_(text);
}

}  // namespace tx
