#include "monitor/qt/monitor_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/message_texts.h"
#include "monitor/qt/device_panel_widget.h"
#include "monitor/qt/diagnostics_strip_widget.h"
#include "monitor/qt/front_panel_widget.h"
#include "monitor/qt/monitor_controls_widget.h"
#include "monitor/qt/placeholder_parameter_panel.h"
#include "monitor/qt/trend_view_widget.h"
#include "monitor/window_rules.h"
#include "ui/fit_layout.h"
#include "core/window_scale.h"

namespace tx {

namespace {

// The lower area ends with the parameter panel's status line.
constexpr int kDesignClientHeight = 570;
constexpr int kDesignWindowHeight = 624;
constexpr int kFontPoints = 8;
// The left and right edges a window manager adds to the window.
constexpr int kFrameAllowanceWidth = 12;
constexpr char kNoErrorInitial[] = "NO Error !!!";

// Where the device panels sit: slots 0 and 1 in the left column, 2 and 3 in the right one.
constexpr std::array<std::array<int, 2>, kSlotCount> kPanelPlaces{{{259, 32}, {259, 144}, {523, 32}, {523, 144}}};

// A window made without file dialogs (in a test that does not need them).
NoFileChooser gNoFiles;

QRect AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, kDesignWidth, kDesignWindowHeight);
}

}  // namespace

int MonitorWidthFor(QSize area) {
    return FittingWidth(area.width() - kFrameAllowanceWidth, area.height(), kDesignWindowHeight);
}

TPMonitor::TPMonitor(MonitorWindowParts parts, QWidget* parent)
    : QMainWindow(parent),
      app_(parts.State),
      prompter_(parts.Prompt),
      files_(parts.Files != nullptr ? parts.Files : &gNoFiles),
      width_(kDesignWidth),
      port_(std::move(parts.Port)) {
    setObjectName(QStringLiteral("PMonitor"));
    setWindowTitle(QStringLiteral("Monitor"));
    setFont(ScaledFont(kFontPoints, width_));
    engine_ = std::make_unique<MonitorEngine>(*port_, parts.LinkClock, app_, *this);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(kTrendTimerMs);
    connect(&timer1_, &QTimer::timeout, this, &TPMonitor::Timer1Timer);

    const QRect area = parts.Area.isEmpty() ? AvailableArea() : QRect(QPoint(0, 0), parts.Area);
    const int openingWidth = parts.Width > 0 ? parts.Width : MonitorWidthFor(area.size());
    BuildMenus();
    BuildClientArea(parts.MakeParameterPanel, openingWidth);
    BuildCodeBox();
    drawIme_->SetState(&engine_->State());

    // Built on the design; from here on every control and font follows the window's size.
    fit_ = new FitLayout(client_, QSize(kDesignWidth, kDesignClientHeight));
    fit_->Capture();
    fit_->SetApplied([this](int layoutWidth) { LaidOut(layoutWidth); });
    // It opens as large as the screen's free area allows (the size it has maximised there): its lists and
    // level names need the room, and a smaller window shows them cut.
    const QSize extra(0, menuBar()->sizeHint().height());
    // The height rounded up, so that the rule lays the client out for W, not for a pixel less.
    const int clientHeight = static_cast<int>((static_cast<long long>(kDesignClientHeight) * openingWidth + kDesignWidth - 1) /
                                              kDesignWidth);
    resize(QSize(ScaleByWidth(kDesignWidth, openingWidth), clientHeight) + extra);
    move(area.center() - rect().center());
    // Laid out now, not only once shown: the client gets its share of the window as the layout will give it.
    client_->resize(size() - extra);
    fit_->Apply();
    // Opened maximised; the normal size is the opening size, centred on the screen.
    setWindowState(Qt::WindowMaximized);
}

void TPMonitor::LaidOut(int layoutWidth) {
    width_ = layoutWidth;
    txa1_->SetLayoutWidth(layoutWidth);
    for (DevicePanelWidget* panel : panels_) panel->SetLayoutWidth(layoutWidth);
    paraPL_->SetLayoutWidth(layoutWidth);
}

TPMonitor::~TPMonitor() {
    timer1_.stop();
    engine_->StopMonitor();  // the port is never left owned by a window that is gone
}

QAction* TPMonitor::AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void TPMonitor::BuildMenus() {
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu"));
    auto itemFor = [this](MonitorMenu item) -> QAction*& { return menuItems_[static_cast<std::size_t>(item)]; };

    QMenu* file = mainMenu->addMenu(QStringLiteral("FILE"));
    file->setObjectName(QStringLiteral("FILE1"));
    itemFor(MonitorMenu::File) = file->menuAction();
    connect(AddItem(file, "OPEN1", "OPEN"), &QAction::triggered, this, &TPMonitor::OPEN1Click);
    itemFor(MonitorMenu::Save) = AddItem(file, "SAVE1", "SAVE");
    itemFor(MonitorMenu::SaveAs) = AddItem(file, "SAVEAS1", "SAVE AS");
    connect(itemFor(MonitorMenu::Save), &QAction::triggered, this, &TPMonitor::SAVE1Click);
    connect(itemFor(MonitorMenu::SaveAs), &QAction::triggered, this, &TPMonitor::SAVEAS1Click);

    QMenu* device = mainMenu->addMenu(QStringLiteral("DEVICE"));
    device->setObjectName(QStringLiteral("DEVICE"));
    itemFor(MonitorMenu::Device) = device->menuAction();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        QAction* item = device->addAction(QString::fromLatin1(msg::kDevicePrefix) + QString::number(slot + 1));
        item->setObjectName(QStringLiteral("DEVICE%1").arg(slot + 1));
        item->setData(slot);  // the tag
        connect(item, &QAction::triggered, this, [this, slot] { RunBt0Click(slot); });
        deviceItems_[static_cast<std::size_t>(slot)] = item;
    }

    QMenu* parameters = mainMenu->addMenu(QStringLiteral("PARAMETERS"));
    parameters->setObjectName(QStringLiteral("PARAMETERS1"));
    itemFor(MonitorMenu::Parameters) = parameters->menuAction();
    itemFor(MonitorMenu::Upload) = AddItem(parameters, "UPLOAD1", "UPLOAD");
    itemFor(MonitorMenu::WriteSelected) = AddItem(parameters, "DOWNLOAD1", "WRITE TO SELECTED DEVICE");
    QAction* writeAll = AddItem(parameters, "DOWNLOAD2", "WRITE TO ALL CONNECTED DEVICE");
    writeAll->setStatusTip(QStringLiteral("Broadcast function"));
    writeAll->setToolTip(QStringLiteral("Broadcast function"));
    itemFor(MonitorMenu::WriteAll) = writeAll;
    QAction* writeEach = AddItem(parameters, "DOWNLOAD3", "WRITE TO EACH CONNECTED DEVICE");
    writeEach->setStatusTip(QStringLiteral("Each connected device of the parameters' model, addressed in turn"));
    writeEach->setToolTip(writeEach->statusTip());
    itemFor(MonitorMenu::WriteEach) = writeEach;
    itemFor(MonitorMenu::RampSoakProgram) = AddItem(parameters, "RampSoakprogram1", "RAMP SOAK PROGRAM");
    connect(itemFor(MonitorMenu::Upload), &QAction::triggered, this, &TPMonitor::UPLOAD1Click);
    connect(itemFor(MonitorMenu::WriteSelected), &QAction::triggered, this, [this] { DOWNLOAD1Click(false); });
    connect(writeAll, &QAction::triggered, this, [this] { DOWNLOAD1Click(true); });
    connect(writeEach, &QAction::triggered, this, &TPMonitor::WriteEachClick);
    parameters->setToolTipsVisible(true);

    QMenu* view = mainMenu->addMenu(QStringLiteral("VIEW"));
    view->setObjectName(QStringLiteral("VIEW1"));
    itemFor(MonitorMenu::View) = view->menuAction();
    auto* views = new QActionGroup(view);
    // Both items can be unchecked (no slot on); the handlers set the checks themselves.
    views->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction* setting = AddItem(view, "SETTING1", "SETTING");
    QAction* record = AddItem(view, "RECORD1", "PV RECORD");
    for (QAction* item : {setting, record}) {
        item->setCheckable(true);
        views->addAction(item);
    }
    itemFor(MonitorMenu::Setting) = setting;
    itemFor(MonitorMenu::PvRecord) = record;
    connect(setting, &QAction::triggered, this, &TPMonitor::SETTING1Click);
    connect(record, &QAction::triggered, this, &TPMonitor::RECORD1Click);

    QMenu* exit = mainMenu->addMenu(QStringLiteral("EXIT"));
    exit->setObjectName(QStringLiteral("EXIT1"));
    connect(AddItem(exit, "Close2", "OK"), &QAction::triggered, this, &TPMonitor::Close2Click);
    AddItem(exit, "CANCEL1", "CANCEL");

    for (MonitorMenu item : {MonitorMenu::File, MonitorMenu::Save, MonitorMenu::SaveAs, MonitorMenu::Parameters,
                             MonitorMenu::Upload, MonitorMenu::WriteSelected, MonitorMenu::WriteAll, MonitorMenu::WriteEach,
                             MonitorMenu::RampSoakProgram, MonitorMenu::View}) {
        SetMenuEnabled(item, false);
    }
}

void TPMonitor::BuildClientArea(const ParameterPanelFactory& makeParameterPanel, int chartWidth) {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->resize(kDesignWidth, kDesignClientHeight);
    setCentralWidget(client);
    client_ = client;

    debugPL_ = new DiagnosticsStripWidget(width_, client);
    PlaceScaled(debugPL_, 8, 3, kDiagnosticsWidth, kDiagnosticsHeight, width_);
    debugPL_->hide();
    connect(debugPL_, &DiagnosticsStripWidget::ClearPressed, this, &TPMonitor::ClrBt0MouseDown);

    txa1_ = new FrontPanelWidget(width_, client);
    PlaceScaled(txa1_, 30, 35, kFrontPanelWidth, kFrontPanelHeight, width_);

    auto makeGauge = [&](const char* caption, const char* labelName, const char* gaugeName, Rgb labelColour, int y,
                         QLabel*& label, GaugeWidget*& gauge) {
        label = new QLabel(QString::fromLatin1(caption), client);
        label->setObjectName(QString::fromLatin1(labelName));
        SetTextColour(label, labelColour);
        PlaceScaled(label, 27, y, 28, 15, width_);
        gauge = new GaugeWidget(client);
        gauge->setObjectName(QString::fromLatin1(gaugeName));
        PlaceScaled(gauge, 56, y, 168, 15, width_);
        label->hide();
        gauge->hide();
    };
    makeGauge(msg::kOut1, "O1Lb", "Out1Qty", colour::kRed, 226, o1Lb_, out1Qty_);
    makeGauge(msg::kOut2, "O2Lb", "Out2Qty", colour::kBlue, 244, o2Lb_, out2Qty_);

    for (int slot = 0; slot < kSlotCount; ++slot) {
        auto* panel = new DevicePanelWidget(slot, width_, client);
        const auto& place = kPanelPlaces[static_cast<std::size_t>(slot)];
        PlaceScaled(panel, place[0], place[1], kDevicePanelWidth, kDevicePanelHeight, width_);
        connect(panel, &DevicePanelWidget::RunClicked, this, &TPMonitor::RunBt0Click);
        connect(panel, &DevicePanelWidget::AddressEdited, this, &TPMonitor::ComAddr0Change);
        connect(panel, &DevicePanelWidget::AddressPanelPressed, this, &TPMonitor::Adr0LbClick);
        panels_[static_cast<std::size_t>(slot)] = panel;
    }

    errMessage_ = new QLabel(QString::fromLatin1(kNoErrorInitial), client);
    errMessage_->setObjectName(QStringLiteral("ErrMessage"));
    errMessage_->setFont(ScaledFont(kFontPoints, width_, true));
    PlaceScaled(errMessage_, 260, 256, 510, 16, width_);
    errMessage_->hide();

    // The lower area: the trend and the parameter panel in the same place, one of them visible.
    drawIme_ = new TrendViewWidget(chartWidth, client);
    PlaceScaled(drawIme_, 8, 273, kPanelWidth, 250, width_);
    drawIme_->hide();
    const ParameterPanelServices services{width_, *this, prompter_, *files_, app_.Config};
    paraPL_ = makeParameterPanel ? makeParameterPanel(client, *engine_, services)
                                 : new PlaceholderParameterPanel(width_, client);
    paraPL_->setParent(client);
    paraPL_->setObjectName(QStringLiteral("ParaPL"));
    PlaceScaled(paraPL_, 8, 273, kPanelWidth, kPanelHeight, width_);
    paraPL_->hide();
}

// PassEdit lies under the parameter panel's FWVersion panel, which covers it until a double click.
void TPMonitor::BuildCodeBox() {
    fwVersion_ = paraPL_->FirmwareVersionPanel();
    passEdit_ = new QLineEdit(fwVersion_->parentWidget());
    passEdit_->setObjectName(QStringLiteral("PassEdit"));
    // It takes access codes: what it holds is never shown in clear.
    passEdit_->setEchoMode(QLineEdit::Password);
    passEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    SetColours(passEdit_, colour::kMoneyGreen, colour::kBlack);
    passEdit_->setGeometry(fwVersion_->x(), fwVersion_->y(), std::max(1, ScaleByWidth(79, width_)),
                           std::max(1, ScaleByWidth(20, width_)));
    passEdit_->stackUnder(fwVersion_);
    fwVersion_->installEventFilter(this);
    connect(passEdit_, &QLineEdit::returnPressed, this, &TPMonitor::PassEditKeyPress);
}

bool TPMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fwVersion_ && event->type() == QEvent::MouseButtonDblClick) FWVersionDblClick();
    return QMainWindow::eventFilter(watched, event);
}

DevicePanelWidget* TPMonitor::Panel(int slot) const {
    return IsSlotIndex(slot) ? panels_[static_cast<std::size_t>(slot)] : nullptr;
}

// --- handlers ------------------------------------------------------------------------------------------

void TPMonitor::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();  // not when it is merely restored from the task bar
}

void TPMonitor::closeEvent(QCloseEvent* event) {
    const bool asked = std::exchange(closeAsked_, false);
    if (!asked && isVisible() && !MayStopTransfer()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) FormClose();
}

void TPMonitor::FormShow() {
    engine_->ResetMonitor();
    // What the front panel showed of an earlier session is gone with it.
    ClearFrontPanel();
}

void TPMonitor::FormClose() { engine_->StopMonitor(); }

void TPMonitor::RunBt0Click(int tag) { engine_->ToggleSlot(tag); }

void TPMonitor::ComAddr0Change(int tag) {
    engine_->AddressChanged(tag);
    emit DevicesChanged();
}

void TPMonitor::Adr0LbClick(int tag) { engine_->SelectSlot(tag); }

void TPMonitor::ClrBt0MouseDown(int tag) { engine_->ClearCounters(tag); }

void TPMonitor::Timer1Timer() { engine_->TrendTimerTick(); }

void TPMonitor::RECORD1Click() { engine_->ShowTrendView(); }

void TPMonitor::SETTING1Click() { engine_->ShowSettingView(); }

void TPMonitor::Close2Click() {
    if (!MayStopTransfer()) return;
    closeAsked_ = true;
    engine_->RequestClose();
}

bool TPMonitor::MayStopTransfer() {
    const std::optional<TransferStanding> standing = engine_->RunningTransferStanding();
    return !standing || prompter_.AskYesNo(CloseDuringTransferQuestion(*standing), msg::kTransferRunningCaption);
}

void TPMonitor::OPEN1Click() { paraPL_->OpenFile(); }

void TPMonitor::SAVE1Click() { paraPL_->SaveFile(); }

void TPMonitor::SAVEAS1Click() { paraPL_->SaveFileAs(); }

void TPMonitor::UPLOAD1Click() { paraPL_->Upload(); }

void TPMonitor::DOWNLOAD1Click(bool broadcast) { paraPL_->Download(broadcast); }

void TPMonitor::WriteEachClick() { paraPL_->WriteToEach(); }

void TPMonitor::FWVersionDblClick() {
    fwVersion_->lower();
    passEdit_->setFocus();
    passEdit_->selectAll();  // the box keeps the last code; a new one replaces it
}

void TPMonitor::PassEditKeyPress() {
    // The box keeps its text: while it holds the service code, the security group stays hidden.
    const std::string code = passEdit_->text().toStdString();
    if (!engine_->TakeDiagnosticsCode(code)) paraPL_->CodeEntered(code);
    fwVersion_->raise();
}

}  // namespace tx
