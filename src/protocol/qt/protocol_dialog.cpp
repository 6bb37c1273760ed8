/*
 * Builds and runs the protocol dialog. Its manual line settings, made up of the COM port, the echo
 * mode and five radio groups, go to the shared state and the settings file on OK. Its search panel
 * DetectPL hosts an automatic search and, in device mode, a change of a device's address and line
 * settings. search_ and change_ are given the main window's port and report back through the Show,
 * Enable and Clear methods at the end of the file. FormShow fills the controls from
 * CommSettingsWord at the first show, and tableUpdating_ is raised around every table write the
 * program makes so that cell selection ignores those writes.
 */
#include "protocol/qt/protocol_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

#include "core/message_texts.h"
#include "core/prompter.h"
#include "core/save_target.h"
#include "core/tcp_address.h"
#include "protocol/qt/detect_panel.h"
#include "protocol/protocol_line.h"
#include "ui/app_icons.h"
#include "ui/fit_layout.h"
#include "ui/radio_group.h"

namespace tx {

namespace {

// The title picture's height; the search panel starts just below it.
constexpr int kTitleHeight = 36;
constexpr int kComColumns = 4;
constexpr int kNumberedRows = 28;  // the rows numbered when the panel opens
// The device change's last phase, used as the progress bar's maximum in device mode.
constexpr int kLastPhase = 3;
// The echo box's items, in their order.
constexpr std::array<EchoMode, 3> kEchoItems = {EchoMode::Auto, EchoMode::On, EchoMode::Off};

template <std::size_t N>
QStringList ItemList(const std::array<const char*, N>& items) {
    QStringList list;
    for (const char* item : items) list << QString::fromLatin1(item);
    return list;
}

RadioGroup* MakeGroup(QWidget* parent, const char* name, const char* title, const QStringList& items, int columns,
                      const QRect& where) {
    // Every group starts on its first item; FormShow later sets the real ones.
    auto* group = new RadioGroup(QString::fromLatin1(title), items, columns, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(where);
    group->SetItemIndex(0);
    return group;
}

}  // namespace

// search_ and change_ read context_.State and context_.ComPortMain, so context_ must be declared
// before them, because members are initialized in declaration order, not in the order of this
// list. The flags turn off the window manager's default title-bar buttons and keep only the title.
TProtocol::TProtocol(ProtocolContext context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(std::move(context)),
      search_(context_.State, context_.ComPortMain, *this),
      change_(context_.State, context_.ComPortMain, *this) {
    setObjectName(QStringLiteral("Protocol"));
    setWindowTitle(QStringLiteral("COMMUNICATION PROTOCOL"));
    resize(kProtocolClientWidth, kProtocolClientHeight);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    setPalette(yellow);
    setAutoFillBackground(true);
    BuildControls();
    // FitLayout is made after BuildControls so that Capture records every control at the design
    // size; showEvent later hands it the screen.
    fit_ = new FitLayout(this, QSize(kProtocolClientWidth, kProtocolClientHeight));
    fit_->Capture();
}

TProtocol::~TProtocol() {
    // The main window's port and the message window must never call into a dialog that is gone.
    search_.Stop();
    change_.Stop();
    if (context_.DISPUPDATE != nullptr) context_.DISPUPDATE->ForgetClosed();
    // With this cleared, DeliverProtocolAnswer finds no operation and calls nothing.
    context_.ComPortMain.AnswerOperation = nullptr;
}

void TProtocol::BuildControls() {
    TitlePicture = new QLabel(this);
    TitlePicture->setObjectName(QStringLiteral("TitlePicture"));
    TitlePicture->setGeometry(0, 0, kProtocolClientWidth, kTitleHeight);
    TitlePicture->setPixmap(ProtocolTitlePicture(kProtocolClientWidth, kTitleHeight));

    COMPort = new QGroupBox(QStringLiteral("Com Port"), this);
    COMPort->setObjectName(QStringLiteral("COMPort"));
    COMPort->setGeometry(6, 38, 388, 84);
    comGroup_ = new QButtonGroup(this);
    // Port n gets id n, so idClicked hands COM1Click the port number itself; COM7, for example,
    // lands in column 2, row 1, at x 200, y 39.
    for (int n = kFirstDialogPort; n <= kLastDialogPort; ++n) {
        const int column = (n - 1) % kComColumns;
        const int row = (n - 1) / kComColumns;
        auto* button = new QRadioButton(QStringLiteral("COM%1").arg(n), COMPort);
        button->setObjectName(QStringLiteral("COM%1").arg(n));
        button->setProperty("tag", n);
        button->setGeometry(10 + column * 95, 18 + row * 21, 90, 20);
        comGroup_->addButton(button, n);
        COMButtons[static_cast<std::size_t>(n - 1)] = button;
    }
    // This is only a starting check; FormShow replaces it with the planned port.
    COMButtons[0]->setChecked(true);
    connect(comGroup_, &QButtonGroup::idClicked, this, &TProtocol::COM1Click);

    PortPathLb = new QLabel(this);
    PortPathLb->setObjectName(QStringLiteral("PortPathLb"));
    PortPathLb->setGeometry(10, 123, 290, 16);
    EchoBox = new QComboBox(this);
    EchoBox->setObjectName(QStringLiteral("EchoBox"));
    EchoBox->setGeometry(302, 120, 92, 20);
    EchoBox->setToolTip(QStringLiteral("What the adapter does with the bytes it sends: auto drops its echo "
                                       "when it comes, on expects it, off expects none"));
    // The items follow kEchoItems, so a box index is a position in that array, as SelectedEcho and
    // FormShow assume.
    for (const EchoMode mode : kEchoItems) EchoBox->addItem(QStringLiteral("Echo %1").arg(EchoModeName(mode)));
    connect(EchoBox, &QComboBox::currentIndexChanged, this, &TProtocol::EchoBoxChange);

    Baudrate = MakeGroup(this, "Baudrate", "Baudrate", ItemList(kBaudItems), 3, {6, 140, 388, 54});
    DataLen = MakeGroup(this, "DataLen", "Data Length", ItemList(kDataLengthItems), 2, {6, 198, 160, 42});
    Parity = MakeGroup(this, "Parity", "Parity Bit", ItemList(kParityItems), 3, {170, 198, 224, 42});
    StopBit = MakeGroup(this, "StopBit", "Stop Bit", ItemList(kStopBitItems), 2, {6, 244, 160, 42});
    Format = MakeGroup(this, "Format", "Format", ItemList(kFormatItems), 2, {170, 244, 224, 42});
    // Only Format has a handler here; the other groups are read when OK or SET needs them.
    connect(Format, &RadioGroup::ItemClicked, this, &TProtocol::FormatClick);

    OKBt = MakeDialogButton(this, "OKBt", "OK", {8, 300, 124, 28});
    CancelBt = MakeDialogButton(this, "CancelBt", "Cancel", {138, 300, 124, 28});
    AutoDetectBt = MakeDialogButton(this, "AutoDetectBt", "Auto Detect", {268, 300, 124, 28});
    connect(OKBt, &QPushButton::clicked, this, &TProtocol::OKBtClick);
    connect(CancelBt, &QPushButton::clicked, this, &TProtocol::CancelBtClick);
    connect(AutoDetectBt, &QPushButton::clicked, this, &TProtocol::AutoDetectBtClick);

    // Status line, gauge and time estimate of the search in the title picture's place, which they take
    // while the search panel is up (blue on the dark banner cannot be read); hidden until a search.
    AutoDetectLb = new QLabel(this);
    AutoDetectLb->setObjectName(QStringLiteral("AutoDetectLb"));
    AutoDetectLb->setGeometry(8, 1, 384, 16);
    AutoDetectLb->setStyleSheet(QStringLiteral("color: blue"));
    AutoDetectLb->hide();
    DetectBar = new QProgressBar(this);
    DetectBar->setObjectName(QStringLiteral("DetectBar"));
    DetectBar->setGeometry(8, 21, 140, 12);
    DetectBar->setTextVisible(false);
    DetectBar->hide();
    TimeStamp = new QLabel(this);
    TimeStamp->setObjectName(QStringLiteral("TimeStamp"));
    TimeStamp->setGeometry(154, 18, 238, 17);
    TimeStamp->hide();

    // The search panel covers every setting and the three buttons when shown.
    DetectPL = new TDetectPanel({0, kTitleHeight, kProtocolClientWidth, kProtocolClientHeight - kTitleHeight}, this);
    DetectPL->hide();
    ConnectPanel();
}

void TProtocol::ConnectPanel() {
    connect(DetectPL->SetStartBt, &QPushButton::clicked, this, &TProtocol::SetStartBtClick);
    connect(DetectPL->SETBt, &QPushButton::clicked, this, &TProtocol::SETBtClick);
    connect(DetectPL->SetCloseBt, &QPushButton::clicked, this, &TProtocol::SetCloseBtClick);
    for (QComboBox* box : DetectPL->ListBoxes()) {
        // Every list, preset or after, runs the same consistency pass whenever an item is picked.
        connect(box, &QComboBox::activated, this, &TProtocol::AddrPreSetCloseUp);
    }
    connect(DetectPL->ResultTable, &QTableWidget::cellClicked, this, &TProtocol::ResultTableSelectCell);
    for (QLineEdit* box : {DetectPL->BeforeAddr, DetectPL->AfterAddr}) {
        // The box is captured so that one handler can tell the current address from the new one.
        connect(box, &QLineEdit::textChanged, this, [this, box] { BeforeAddrChange(box); });
    }
}

void TProtocol::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the window and plans the controls; a later show keeps whatever
    // was chosen.
    if (shown_) return;
    shown_ = true;
    if (const QScreen* s = screen()) fit_->OpenOn(s->availableGeometry());
    FormShow();
}

void TProtocol::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open, so only done() from the dialog's own buttons ends
    // it.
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

    // With no present port, PortNumber becomes 0 and the path line empty; the loop below then
    // disables all twelve port buttons.
    if (plan.NoPortExists) {
        context_.Prompt.ShowMessage(msg::kNoComPortExist);
        context_.State.CommSettings.PortNumber = 0;
        PortPathLb->clear();
    } else {
        COMButtons[static_cast<std::size_t>(plan.Port - 1)]->setChecked(true);
        // setChecked emits no clicked signal, so COM1Click is called directly to set PortNumber
        // and the path line.
        COM1Click(plan.Port);
    }

    for (int n = kFirstDialogPort; n <= kLastDialogPort; ++n) {
        QRadioButton* button = COMButtons[static_cast<std::size_t>(n - 1)];
        // PortPresent is read by port number, 1 to 12, not by button index.
        const bool present = context_.State.PortPresent[static_cast<std::size_t>(n)];
        button->setEnabled(present);
        button->setToolTip(present ? DevicePathTip(n) : QString());
    }
    const auto echo = std::find(kEchoItems.begin(), kEchoItems.end(), context_.State.Config.Echo);
    // An echo mode missing from the items selects the first one, Auto.
    EchoBox->setCurrentIndex(echo == kEchoItems.end() ? 0 : static_cast<int>(echo - kEchoItems.begin()));
    // This is called directly because setCurrentIndex signals only a change of index, and the box
    // may already be on the chosen item; this way the link always carries the shown mode.
    EchoBoxChange();
    // A dialog opened for a device change goes straight to its panel.
    if (context_.State.DeviceMode) ShowDeviceMode();
}

EchoMode TProtocol::SelectedEcho() const {
    const int index = EchoBox->currentIndex();
    // An empty box has index -1, which gives kDefaultEchoMode.
    return index < 0 ? kDefaultEchoMode : kEchoItems[static_cast<std::size_t>(index)];
}

// The search and the device change of this dialog already run with the chosen echo; OK keeps it.
void TProtocol::EchoBoxChange() { context_.ComPortMain.Link.SetEchoMode(SelectedEcho()); }

QString TProtocol::DevicePathText(int portNumber) const {
    const PortInfo& info = context_.State.Ports[static_cast<std::size_t>(portNumber)];
    // For port 3 with description X and serial number 42 this reads "COM3 = <path>  (X, S/N 42)";
    // empty fields are left out, and when all are empty the brackets are left out too.
    QString text = QStringLiteral("COM%1 = %2").arg(portNumber).arg(QString::fromStdString(info.DevicePath));
    // What the system knows of the device, so that the operator can tell two adapters apart.
    QStringList known;
    if (!info.Description.empty()) known << QString::fromStdString(info.Description);
    if (!info.Manufacturer.empty()) known << QString::fromStdString(info.Manufacturer);
    if (!info.SerialNumber.empty()) known << QStringLiteral("S/N %1").arg(QString::fromStdString(info.SerialNumber));
    if (!known.isEmpty()) text += QStringLiteral("  (%1)").arg(known.join(QStringLiteral(", ")));
    return text;
}

QString TProtocol::DevicePathTip(int portNumber) const {
    // Only a path that IsTcpAddress accepts gets the note that the server owns the line settings.
    if (!IsTcpAddress(context_.State.Ports[static_cast<std::size_t>(portNumber)].DevicePath)) {
        return DevicePathText(portNumber);
    }
    return DevicePathText(portNumber) +
           QStringLiteral("\nA serial device server: baud rate, parity, data and stop bits are set on the server "
                          "and are not applied from here; the format (ASCII or RTU) is.");
}

void TProtocol::COM1Click(int portNumber) {
    // PortNumber is what OK composes into the word and what a search starts on.
    context_.State.CommSettings.PortNumber = portNumber;
    PortPathLb->setText(DevicePathText(portNumber));
    PortPathLb->setToolTip(DevicePathTip(portNumber));  // all of it: the label may be too narrow
}

void TProtocol::FormatClick() {
    // RTU forces 8 data bits and locks the group; back in ASCII the group unlocks but keeps 8 bits
    // until the operator changes it.
    if (Format->ItemIndex() == kRtuFormat) {
        DataLen->SetItemIndex(kEightBitsIndex);
        DataLen->setEnabled(false);
    } else {
        DataLen->setEnabled(true);
    }
}

LineSelections TProtocol::Selections() const {
    // The order follows the members of LineSelections: baud, parity, data, stop, format.
    return {Baudrate->ItemIndex(), Parity->ItemIndex(), DataLen->ItemIndex(), StopBit->ItemIndex(),
            Format->ItemIndex()};
}

void TProtocol::OKBtClick() {
    const EchoMode echo = SelectedEcho();
    // The echo mode goes to a configuration file beside the settings file, and only when it
    // changed; a failed write is reported, but the new mode stays in Config.
    if (echo != context_.State.Config.Echo) {
        context_.State.Config.Echo = echo;
        const std::string configPath = AppConfigPathBeside(context_.SettingsPath);
        if (!SaveEchoMode(configPath, echo)) {
            const std::string refusal = SaveTargetRefusal(configPath);
            context_.Prompt.ShowMessage(refusal.empty() ? std::string(msg::kDataCanNotSave) : refusal);
        }
    }
    // The dialog closes as accepted whatever ConfirmProtocolSettings returns; that function
    // reports its own save failure.
    ConfirmProtocolSettings(context_.State, Selections(), context_.SettingsPath, context_.Prompt);
    done(QDialog::Accepted);
}

void TProtocol::CancelBtClick() {
    // A search or device change may have left the main window's port open.
    SerialLink& link = context_.ComPortMain.Link;
    if (link.IsOpen()) link.Close();
    // EchoBoxChange may already have put the shown mode on the link; this puts back the configured
    // one.
    link.SetEchoMode(context_.State.Config.Echo);
    done(QDialog::Rejected);
}

// --- the search panel --------------------------------------------------------------------------------------

void TProtocol::SetCell(int row, int column, const QString& text) {
    QTableWidget* table = DetectPL->ResultTable;
    if (row >= table->rowCount()) {
        // Every find is kept: the table grows and scrolls, each new row numbered.
        const int first = table->rowCount();
        table->setRowCount(row + 1);
        // Asked for row 31 while the table has 30 rows, this adds rows 30 and 31 and numbers both
        // before the cell is written.
        for (int r = first; r <= row; ++r) table->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    }
    QTableWidgetItem* item = table->item(row, column);
    // A cell that has never been written has no item yet.
    if (item == nullptr) {
        table->setItem(row, column, new QTableWidgetItem(text));
    } else {
        item->setText(text);
    }
}

void TProtocol::AutoDetectBtClick() {
    AutoDetectLb->setText(QString::fromLatin1(msg::kPressStartToDetect));
    TitlePicture->hide();
    AutoDetectLb->show();
    DetectBar->hide();
    TimeStamp->clear();
    TimeStamp->show();
    DetectPL->show();
    DetectPL->raise();
    // tableUpdating_ marks these writes as the program's own, so ResultTableSelectCell ignores
    // them.
    tableUpdating_ = true;
    // Rows 1 to 28 are numbered, and row 0 holds the column titles.
    for (int row = 1; row <= kNumberedRows; ++row) SetCell(row, 0, QString::number(row));
    SetCell(0, 1, QString::fromLatin1(msg::kColumnAddress));
    SetCell(0, 2, QString::fromLatin1(msg::kColumnProtocol));
    tableUpdating_ = false;
}

void TProtocol::SetStartBtClick() {
    // The same button cancels a running search; ShowSearching swaps its caption.
    if (search_.Searching()) {
        search_.Cancel();
        return;
    }
    DetectBar->show();
    search_.Start(DetectPL->Presets(), context_.State.CommSettings.PortNumber);
}

void TProtocol::SETBtClick() {
    if (!context_.State.DeviceMode) {
        // Outside device mode, SelectionsOfPresets is given the current selections along with the
        // presets; FormatClick then applies the RTU rule to what was set.
        const LineSelections line = SelectionsOfPresets(DetectPL->Presets(), Selections());
        Baudrate->SetItemIndex(line.BaudIndex);
        Parity->SetItemIndex(line.ParityIndex);
        DataLen->SetItemIndex(line.DataIndex);
        StopBit->SetItemIndex(line.StopIndex);
        Format->SetItemIndex(line.FormatIndex);
        FormatClick();
        return;
    }
    const SearchPresets presets = DetectPL->Presets();
    // The device's present settings must all be known (SET is disabled otherwise).
    if (!AllSettingsKnown(presets)) return;
    DeviceChangeOrder order;
    order.PortNumber = context_.State.CommSettings.PortNumber;
    order.CurrentAddress = currentDeviceAddress_;
    // Each preset list has one item ahead of the settings, which the after lists skip, so preset
    // index k is setting k - 1; for example, BaudPreSet at 3 gives Baud 2.
    order.Current = {presets.Baud - 1, presets.Parity - 1, presets.Length - 1, presets.Stop - 1, presets.Protocol - 1};
    order.NewAddress = newDeviceAddress_;
    order.After = DetectPL->AfterSettings();
    order.Sync = DetectPL->SyncChk->isChecked();
    change_.Start(order);
}

void TProtocol::SetCloseBtClick() {
    // In device mode, CLOSE ends the device change and the dialog; otherwise it only brings the
    // manual settings back into view and stops the search.
    if (context_.State.DeviceMode) {
        change_.Stop();
        context_.State.DeviceMode = false;
        done(QDialog::Rejected);
        return;
    }
    DetectPL->hide();
    TitlePicture->show();
    AutoDetectLb->hide();
    DetectBar->hide();
    TimeStamp->hide();
    search_.Stop();
}

void TProtocol::AddrPreSetCloseUp() {
    SearchPresets presets = DetectPL->Presets();
    if (context_.State.DeviceMode) {
        // In device mode, SET needs every present setting known, and the after lists are made
        // consistent among themselves; outside device mode, any pick disables SET until a found
        // row is clicked again.
        DetectPL->SETBt->setEnabled(AllSettingsKnown(presets));
        ComboDigits after = DetectPL->AfterSettings();
        MakeDigitsConsistent(after.Framing, after.Length, after.Parity, after.Stop);
        DetectPL->SetAfterSettings(after);
    } else {
        DetectPL->SETBt->setEnabled(false);
    }
    // In both modes the presets are made consistent and written back to the lists.
    MakePresetsConsistent(presets);
    DetectPL->SetPresets(presets);
}

void TProtocol::ResultTableSelectCell(int row, int /*column*/) {
    // Clicks during a search, or during one of the program's own table writes, are ignored.
    if (tableUpdating_ || search_.Searching()) return;
    // Row 0 holds the titles and rows beyond FoundCount hold nothing, so row r maps to
    // FoundCombos[r - 1]; the address preset is kept as it stands.
    if (row < 1 || row > search_.FoundCount()) return;
    const int combo = search_.FoundCombos()[static_cast<std::size_t>(row - 1)];
    DetectPL->SetPresets(PresetsOfCombo(combo, DetectPL->AddrPreSet->currentIndex()));
    DetectPL->SETBt->setEnabled(true);
}

void TProtocol::BeforeAddrChange(QLineEdit* box) {
    // The box decides which accepted address EditAddress starts from and updates.
    int& accepted = box == DetectPL->BeforeAddr ? currentDeviceAddress_ : newDeviceAddress_;
    const AddressEdit edit = EditAddress(box->text().toStdString(), accepted);
    if (edit.Accepted) accepted = edit.Value;
    // When the written text differs, textChanged fires again and this runs once more on the
    // written value.
    if (edit.WriteBack) box->setText(QString::number(edit.Value));
}

void TProtocol::ShowDeviceMode() {
    // The panel opens on the device settings the word describes, shown both as presets and as the
    // after lists, with both addresses reset to 1.
    const ComboDigits device = DigitsOfSettingsWord(context_.State.CommSettingsWord);
    DetectPL->SetPresets(PresetsOfCombo(ComboIndexOf(device), 0));
    DetectPL->SetAfterSettings(device);
    DetectPL->BeforeAddr->setText(QStringLiteral("1"));
    DetectPL->AfterAddr->setText(QStringLiteral("1"));
    currentDeviceAddress_ = 1;
    newDeviceAddress_ = 1;
    DetectPL->show();
    DetectPL->raise();
    DetectPL->DevAfterPL->show();
    // The address box takes the address preset's place, and START is hidden, since device mode
    // works through SET.
    DetectPL->AddrPreSet->hide();
    DetectPL->BeforeAddr->show();
    TitlePicture->hide();
    AutoDetectLb->show();
    // In device mode the gauge counts phases from 0 to kLastPhase through ShowPhase.
    DetectBar->setRange(0, kLastPhase);
    DetectBar->setValue(0);
    DetectBar->show();
    DetectPL->SetStartBt->hide();
    DetectPL->SETBt->setEnabled(true);
    AutoDetectLb->setText(QString::fromLatin1(msg::kPressSetToChange));
}

// --- what the search and the device change show ---------------------------------------------------------

void TProtocol::ShowStatus(const std::string& text) {
    AutoDetectLb->setText(QString::fromStdString(text));
    // A long reason (a refused model, an echoing adapter, a lost port) is wider than the line: all of it on
    // hovering.
    AutoDetectLb->setToolTip(QString::fromStdString(text));
}

void TProtocol::ShowProgress(int value, int maximum) {
    // Each call sets its own maximum, so the first progress report replaces a device-mode range of
    // kLastPhase.
    DetectBar->setRange(0, maximum);
    DetectBar->setValue(value);
}

void TProtocol::ShowEstimate(const std::string& text) { TimeStamp->setText(QString::fromStdString(text)); }

void TProtocol::ShowSearching(bool searching) {
    DetectPL->SetStartBt->setText(QString::fromLatin1(searching ? msg::kSearchCancelCaption : msg::kStartCaption));
}

void TProtocol::EnableSet(bool enabled) { DetectPL->SETBt->setEnabled(enabled); }

void TProtocol::ClearResults() {
    tableUpdating_ = true;
    QTableWidget* table = DetectPL->ResultTable;
    // Only the address and protocol columns are emptied; the row numbers and titles stay.
    for (int row = 1; row < table->rowCount(); ++row) {
        SetCell(row, 1, {});
        SetCell(row, 2, {});
    }
    tableUpdating_ = false;
}

void TProtocol::ShowFound(int row, const std::string& address, const std::string& protocol) {
    // Row is the table row itself, and SetCell grows the table when it lies past the end.
    tableUpdating_ = true;
    SetCell(row, 1, QString::fromStdString(address));
    SetCell(row, 2, QString::fromStdString(protocol));
    tableUpdating_ = false;
}

void TProtocol::ShowPhase(int phase) { DetectBar->setValue(phase); }

void TProtocol::EnablePanel(bool enabled) { DetectPL->setEnabled(enabled); }

void TProtocol::ShowDeviceTook(int address, const ComboDigits& settings) {
    // The panel then shows the address and settings the device took, keeping the address preset as
    // it is.
    DetectPL->BeforeAddr->setText(QString::number(address));
    DetectPL->SetPresets(PresetsOfCombo(ComboIndexOf(settings), DetectPL->AddrPreSet->currentIndex()));
}

void TProtocol::ShowUpdateMessage(UpdateMessage message) {
    // Without a message window, MessageClosed runs at once, as it would when such a window closes.
    if (context_.DISPUPDATE == nullptr) {
        change_.MessageClosed();
        return;
    }
    context_.DISPUPDATE->ShowUpdateMessage(message, [this] { change_.MessageClosed(); });
}

}  // namespace tx
