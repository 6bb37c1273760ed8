/*
 * Builds the protocol dialog's search panel at a fixed layout: two title lines over six preset
 * lists, the result table, and the START, SET and CLOSE buttons. It also builds the hidden
 * device-mode parts: the address box lying on AddrPreSet and the DevAfterPL panel lying on the
 * result table. The panel makes no connections of its own; the dialog connects to its public
 * members and moves the lists through the index-based accessors. The "after" lists come from the
 * same item arrays as the presets, with the first item skipped.
 */
#include "protocol/qt/detect_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tx {

namespace {

constexpr char kTitleLine1[] = "Address            Baud Rate        Bit Length";
constexpr char kTitleLine2[] = "Parity                Stop Bit               Protocol";
constexpr int kAddressBoxCharacters = 3;
constexpr int kRowHeight = 20;
// The row number, the address and the protocol; the protocol column takes the rest of the table's width.
constexpr std::array<int, 3> kColumnWidths = {34, 66, 180};

// Adds the items from index skip onward, so with skip 1 the box's index k shows the array's item k
// + 1; every box starts on its first item.
template <std::size_t N>
QComboBox* MakeList(QWidget* parent, const char* name, const std::array<const char*, N>& items, std::size_t skip,
                    const QRect& where) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (std::size_t i = skip; i < N; ++i) box->addItem(QString::fromLatin1(items[i]));
    box->setGeometry(where);
    box->setCurrentIndex(0);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const QRect& where) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    return label;
}

QLineEdit* MakeAddressBox(QWidget* parent, const char* name, const QRect& where) {
    // An address box starts as "1" and takes at most three characters; the dialog's
    // BeforeAddrChange checks what is typed.
    auto* edit = new QLineEdit(QStringLiteral("1"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kAddressBoxCharacters);
    edit->setGeometry(where);
    return edit;
}


// A child widget fills its background with the palette's Window colour only when
// autoFillBackground is set, so both steps are needed for the yellow to show.
void Paint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

QPushButton* MakeDialogButton(QWidget* parent, const char* name, const char* caption, const QRect& where) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    // In a QDialog, push buttons are auto-default unless told otherwise, so Enter would press the
    // focused one; with this off, no dialog button answers Enter that way.
    button->setAutoDefault(false);
    return button;
}

TDetectPanel::TDetectPanel(const QRect& where, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DetectPL"));
    setGeometry(where);
    Paint(this, Qt::yellow);

    ProtocolTitle1 = MakeLabel(this, "ProtocolTitle1", kTitleLine1, {8, 4, 300, 14});
    AddrPreSet = MakeList(this, "AddrPreSet", kAddrPresetItems, 0, {8, 20, 98, 22});
    // BeforeAddr takes the same rectangle as AddrPreSet and stays hidden until device mode swaps
    // the two.
    BeforeAddr = MakeAddressBox(this, "BeforeAddr", {8, 20, 98, 22});
    BeforeAddr->hide();
    BaudPreSet = MakeList(this, "BaudPreSet", kBaudPresetItems, 0, {110, 20, 98, 22});
    LengthPreSet = MakeList(this, "LengthPreSet", kLengthPresetItems, 0, {212, 20, 98, 22});
    ProtocolTitle2 = MakeLabel(this, "ProtocolTitle2", kTitleLine2, {8, 46, 300, 14});
    ParityPreSet = MakeList(this, "ParityPreSet", kParityPresetItems, 0, {8, 62, 98, 22});
    StopPreSet = MakeList(this, "StopPreSet", kStopPresetItems, 0, {110, 62, 98, 22});
    ProtocolPreSet = MakeList(this, "ProtocolPreSet", kProtocolPresetItems, 0, {212, 62, 98, 22});

    // The table has thirty rows and three columns; the widths 34, 66 and 180 add up to 280, and
    // the stretched last column takes whatever remains of the viewport.
    ResultTable = new QTableWidget(kResultRows, 3, this);
    ResultTable->setObjectName(QStringLiteral("ResultTable"));
    ResultTable->setGeometry(8, 92, 310, 204);
    ResultTable->horizontalHeader()->hide();
    ResultTable->verticalHeader()->hide();
    ResultTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ResultTable->verticalHeader()->setMinimumSectionSize(kRowHeight);
    for (int c = 0; c < 3; ++c) ResultTable->setColumnWidth(c, kColumnWidths[static_cast<std::size_t>(c)]);
    // With the bar always shown, the viewport keeps one width whether or not the rows overflow.
    ResultTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns fit the table: a click never scrolls the row numbers out of sight.
    ResultTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultTable->horizontalHeader()->setStretchLastSection(true);
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->setSelectionMode(QAbstractItemView::SingleSelection);

    SetStartBt = MakeDialogButton(this, "SetStartBt", "START", {326, 92, 66, 28});
    SETBt = MakeDialogButton(this, "SETBt", "SET", {326, 128, 66, 28});
    // SET starts disabled; the dialog enables it once a found row is clicked or, in device mode,
    // once the present settings are all chosen.
    SETBt->setEnabled(false);
    SetCloseBt = MakeDialogButton(this, "SetCloseBt", "CLOSE", {326, 164, 66, 28});

    // The device's new settings lie over the result table.
    DevAfterPL = new QFrame(this);
    DevAfterPL->setObjectName(QStringLiteral("DevAfterPL"));
    // Created after the table and given the same rectangle, so showing DevAfterPL covers the table
    // beneath it.
    DevAfterPL->setGeometry(ResultTable->geometry());
    Paint(DevAfterPL, Qt::yellow);
    // The lists as wide and as far apart as those above, so that the same title lines name them.
    AFTERLB = MakeLabel(DevAfterPL, "AFTERLB", "SET TO DEVICE", {4, 2, 302, 16});
    AFTERLB->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    Label1 = MakeLabel(DevAfterPL, "Label1", kTitleLine1, {4, 20, 302, 14});
    AfterAddr = MakeAddressBox(DevAfterPL, "AfterAddr", {4, 36, 98, 22});
    // The after lists skip the first item of each preset array, so an after index is one less than
    // the matching preset index.
    AfterBaud = MakeList(DevAfterPL, "AfterBaud", kBaudPresetItems, 1, {106, 36, 98, 22});
    AfterLength = MakeList(DevAfterPL, "AfterLength", kLengthPresetItems, 1, {208, 36, 98, 22});
    Label2 = MakeLabel(DevAfterPL, "Label2", kTitleLine2, {4, 62, 302, 14});
    AfterParity = MakeList(DevAfterPL, "AfterParity", kParityPresetItems, 1, {4, 78, 98, 22});
    AfterStop = MakeList(DevAfterPL, "AfterStop", kStopPresetItems, 1, {106, 78, 98, 22});
    AfterProtocol = MakeList(DevAfterPL, "AfterProtocol", kProtocolPresetItems, 1, {208, 78, 98, 22});
    SyncChk = new QCheckBox(QStringLiteral("Communication protocol Auto Synchronize"), DevAfterPL);
    SyncChk->setObjectName(QStringLiteral("SyncChk"));
    SyncChk->setToolTip(QStringLiteral("Check here if you want following device have the same protocol and continue address"));
    SyncChk->setGeometry(4, 110, 302, 22);
    DevAfterPL->hide();
}

SearchPresets TDetectPanel::Presets() const {
    // The braces fill SearchPresets in member order, so this list has to keep the order whose
    // members SetPresets reads back by name.
    return {AddrPreSet->currentIndex(),   BaudPreSet->currentIndex(), LengthPreSet->currentIndex(),
            ParityPreSet->currentIndex(), StopPreSet->currentIndex(), ProtocolPreSet->currentIndex()};
}

void TDetectPanel::SetPresets(const SearchPresets& p) {
    AddrPreSet->setCurrentIndex(p.Address);
    BaudPreSet->setCurrentIndex(p.Baud);
    LengthPreSet->setCurrentIndex(p.Length);
    ParityPreSet->setCurrentIndex(p.Parity);
    StopPreSet->setCurrentIndex(p.Stop);
    ProtocolPreSet->setCurrentIndex(p.Protocol);
}

ComboDigits TDetectPanel::AfterSettings() const {
    // Here parity comes before length, unlike in Presets; ComboDigits is filled in its own member
    // order, which SetAfterSettings reads back by name, with AfterProtocol as Framing.
    return {AfterBaud->currentIndex(), AfterParity->currentIndex(), AfterLength->currentIndex(),
            AfterStop->currentIndex(), AfterProtocol->currentIndex()};
}

void TDetectPanel::SetAfterSettings(const ComboDigits& d) {
    AfterBaud->setCurrentIndex(d.Baud);
    AfterParity->setCurrentIndex(d.Parity);
    AfterLength->setCurrentIndex(d.Length);
    AfterStop->setCurrentIndex(d.Stop);
    AfterProtocol->setCurrentIndex(d.Framing);
}

QList<QComboBox*> TDetectPanel::ListBoxes() const {
    // Eleven boxes: the six presets and the five after lists; the two address edits are left out.
    return {AddrPreSet,  BaudPreSet,  LengthPreSet, ParityPreSet, StopPreSet,   ProtocolPreSet,
            AfterBaud,   AfterLength, AfterParity,  AfterStop,    AfterProtocol};
}

}  // namespace tx
