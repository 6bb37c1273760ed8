/*
 * Qt dialog in which the operator picks the main window's COM port and its line settings. The
 * constructor lays out fixed-position controls. On the first show the groups and port buttons are
 * filled from the state's settings word and the ports present. A port click writes the port number
 * into the state at once. An RTU format forces 8 data bits. OK hands the five group indexes to
 * ConfirmProtocolSettings, and Cancel closes the main port if it is open. Closing the window is
 * refused, so the dialog ends only through OK or Cancel.
 */
#include "protocol/protocol_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/qt/app_icons.h"
#include "app/qt/radio_group.h"
#include "core/message_texts.h"
#include "core/prompter.h"
#include "protocol/protocol_line.h"

namespace tx {

namespace {

// Height of the title picture; the search panel starts just below it.
constexpr int kTitleHeight = 36;
// Port n sits in column (n-1)%4 and row (n-1)/4, so COM6 lands in column 1, row 1, at x 83 and y
// 39.
constexpr int kComColumns = 4;

template <std::size_t N>
QStringList ItemList(const std::array<const char*, N>& items) {
    QStringList list;
    for (const char* item : items) list << QString::fromLatin1(item);
    return list;
}

// Every group starts with item 0 selected, so each has a selection before FormShow sets the saved
// one.
RadioGroup* MakeGroup(QWidget* parent, const char* name, const char* title, const QStringList& items, int columns,
                      const QRect& where) {
    auto* group = new RadioGroup(QString::fromLatin1(title), items, columns, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(where);
    group->SetItemIndex(0);
    return group;
}

// With autoDefault off, a button does not become the default just because it has focus, so Enter
// does not press it.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& where) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// A fixed-size tool window with only a title hint; controls are built once, here.
TProtocol::TProtocol(ProtocolContext context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), context_(std::move(context)) {
    setObjectName(QStringLiteral("Protocol"));
    setWindowTitle(QStringLiteral("COMMUNICATION PROTOCOL"));
    setFixedSize(kProtocolClientWidth, kProtocolClientHeight);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    setPalette(yellow);
    setAutoFillBackground(true);
    BuildControls();
}

TProtocol::~TProtocol() {
    // The main window's port must never call into a dialog that is gone.
    context_.ComPortMain.AnswerOperation = nullptr;
}

void TProtocol::BuildControls() {
    TitlePicture = new QLabel(this);
    TitlePicture->setObjectName(QStringLiteral("TitlePicture"));
    TitlePicture->setGeometry(0, 0, kProtocolClientWidth, kTitleHeight);
    TitlePicture->setPixmap(ProtocolTitlePicture(kProtocolClientWidth, kTitleHeight));

    COMPort = new QGroupBox(QStringLiteral("Com Port"), this);
    COMPort->setObjectName(QStringLiteral("COMPort"));
    COMPort->setGeometry(6, 38, 306, 84);
    // Button ids are the port numbers, so idClicked hands the port number straight to COM1Click.
    comGroup_ = new QButtonGroup(this);
    for (int n = kFirstDialogPort; n <= kLastDialogPort; ++n) {
        const int column = (n - 1) % kComColumns;
        const int row = (n - 1) / kComColumns;
        auto* button = new QRadioButton(QStringLiteral("COM%1").arg(n), COMPort);
        button->setObjectName(QStringLiteral("COM%1").arg(n));
        button->setProperty("tag", n);
        button->setGeometry(10 + column * 73, 18 + row * 21, 70, 20);
        comGroup_->addButton(button, n);
        COMButtons[static_cast<std::size_t>(n - 1)] = button;
    }
    // COM1 is the default until FormShow checks the planned port.
    COMButtons[0]->setChecked(true);
    connect(comGroup_, &QButtonGroup::idClicked, this, &TProtocol::COM1Click);

    PortPathLb = new QLabel(this);
    PortPathLb->setObjectName(QStringLiteral("PortPathLb"));
    PortPathLb->setGeometry(10, 123, 300, 16);

    Baudrate = MakeGroup(this, "Baudrate", "Baudrate", ItemList(kBaudItems), 3, {6, 140, 306, 54});
    DataLen = MakeGroup(this, "DataLen", "Data Length", ItemList(kDataLengthItems), 2, {6, 198, 126, 42});
    Parity = MakeGroup(this, "Parity", "Parity Bit", ItemList(kParityItems), 3, {136, 198, 176, 42});
    StopBit = MakeGroup(this, "StopBit", "Stop Bit", ItemList(kStopBitItems), 2, {6, 244, 126, 42});
    Format = MakeGroup(this, "Format", "Format", ItemList(kFormatItems), 2, {136, 244, 176, 42});
    connect(Format, &RadioGroup::ItemClicked, this, &TProtocol::FormatClick);

    OKBt = MakeButton(this, "OKBt", "OK", {8, 300, 96, 28});
    CancelBt = MakeButton(this, "CancelBt", "Cancel", {111, 300, 96, 28});
    AutoDetectBt = MakeButton(this, "AutoDetectBt", "Auto Detect", {214, 300, 96, 28});
    connect(OKBt, &QPushButton::clicked, this, &TProtocol::OKBtClick);
    connect(CancelBt, &QPushButton::clicked, this, &TProtocol::CancelBtClick);
    // The search panel is not in this build: the button stays, without an action.
    AutoDetectBt->setEnabled(false);

    // Status line, gauge and time estimate of the search, over the title picture; hidden until a search.
    AutoDetectLb = new QLabel(this);
    AutoDetectLb->setObjectName(QStringLiteral("AutoDetectLb"));
    AutoDetectLb->setGeometry(8, 2, 200, 16);
    AutoDetectLb->setStyleSheet(QStringLiteral("color: blue"));
    AutoDetectLb->hide();
    DetectBar = new QProgressBar(this);
    DetectBar->setObjectName(QStringLiteral("DetectBar"));
    DetectBar->setGeometry(8, 20, 200, 12);
    DetectBar->setTextVisible(false);
    DetectBar->hide();
    TimeStamp = new QLabel(this);
    TimeStamp->setObjectName(QStringLiteral("TimeStamp"));
    TimeStamp->setGeometry(212, 2, 102, 30);
    TimeStamp->hide();

    // The search panel covers every setting and the three buttons when shown.
    DetectPL = new QFrame(this);
    DetectPL->setObjectName(QStringLiteral("DetectPL"));
    DetectPL->setGeometry(0, kTitleHeight, kProtocolClientWidth, kProtocolClientHeight - kTitleHeight);
    DetectPL->setAutoFillBackground(true);
    DetectPL->hide();
}

// Centring and filling happen on the first show only; later shows keep what the operator left in
// the controls.
void TProtocol::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormShow();
}

// Ignoring the event refuses a close from the title bar, so Cancel's port closing always runs
// before the dialog goes.
void TProtocol::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TProtocol::FormShow() {
    const ProtocolShowPlan plan = PlanProtocolShow(context_.State.CommSettingsWord, context_.State.PortPresent);
    // The format first: a word with RTU runs the format rule before the data length is set.
    Format->SetItemIndex(plan.Line.FormatIndex);
    StopBit->SetItemIndex(plan.Line.StopIndex);
    Baudrate->SetItemIndex(plan.Line.BaudIndex);
    Parity->SetItemIndex(plan.Line.ParityIndex);
    DataLen->SetItemIndex(plan.Line.DataIndex);

    // Without any port, the state's port number becomes 0 and no button is checked. Otherwise
    // setChecked does not emit idClicked, so COM1Click is called directly to store the port and
    // show its path.
    if (plan.NoPortExists) {
        context_.Prompt.ShowMessage(msg::kNoComPortExist);
        context_.State.CommSettings.PortNumber = 0;
        PortPathLb->clear();
    } else {
        COMButtons[static_cast<std::size_t>(plan.Port - 1)]->setChecked(true);
        COM1Click(plan.Port);
    }

    // PortPresent and Ports are indexed by the port number itself, while COMButtons starts at COM1
    // in slot 0.
    for (int n = kFirstDialogPort; n <= kLastDialogPort; ++n) {
        QRadioButton* button = COMButtons[static_cast<std::size_t>(n - 1)];
        const bool present = context_.State.PortPresent[static_cast<std::size_t>(n)];
        button->setEnabled(present);
        button->setToolTip(present ? DevicePathText(n) : QString());
    }
}

// Gives "COMn = " followed by the device path, and the description in parentheses after two spaces
// when there is one.
QString TProtocol::DevicePathText(int portNumber) const {
    const PortInfo& info = context_.State.Ports[static_cast<std::size_t>(portNumber)];
    QString text = QStringLiteral("COM%1 = %2").arg(portNumber).arg(QString::fromStdString(info.DevicePath));
    if (!info.Description.empty()) text += QStringLiteral("  (%1)").arg(QString::fromStdString(info.Description));
    return text;
}

// The state changes on the click itself; Cancel does not restore the earlier port.
void TProtocol::COM1Click(int portNumber) {
    context_.State.CommSettings.PortNumber = portNumber;
    PortPathLb->setText(DevicePathText(portNumber));
}

// RTU pins the data length to 8 bits and locks the group; any other format only unlocks it and
// keeps the current choice.
void TProtocol::FormatClick() {
    if (Format->ItemIndex() == kRtuFormat) {
        DataLen->SetItemIndex(kEightBitsIndex);
        DataLen->setEnabled(false);
    } else {
        DataLen->setEnabled(true);
    }
}

// The brace order (baud, parity, data length, stop bit, format) must match LineSelections' field
// order.
LineSelections TProtocol::Selections() const {
    return {Baudrate->ItemIndex(), Parity->ItemIndex(), DataLen->ItemIndex(), StopBit->ItemIndex(),
            Format->ItemIndex()};
}

// Settings are confirmed and saved through the prompter and settings path before the dialog
// returns Accepted.
void TProtocol::OKBtClick() {
    ConfirmProtocolSettings(context_.State, Selections(), context_.SettingsPath, context_.Prompt);
    done(QDialog::Accepted);
}

void TProtocol::CancelBtClick() {
    // A search or device change may have left the main window's port open.
    SerialLink& link = context_.ComPortMain.Link;
    if (link.IsOpen()) link.Close();
    done(QDialog::Rejected);
}

}  // namespace tx
