/*
 * Builds the main window with its tool bar, menu and diagonal row of logos, and owns the two
 * serial ports with the links and protocol line that drive them. Every tool launch first asks the
 * shared port owner in the application state whether the line is free. Each activation reloads the
 * communication settings and may open the protocol dialog. A guard armed when that dialog closes
 * and cleared by a settle timer or a deactivation keeps the dialog from reopening at once.
 * FitLayout scales the logos and calls back to rescale the tool bar whenever the fitted width
 * changes.
 */
#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "app/qt/placeholder_window.h"
#include "core/comm_settings.h"
#include "core/main_form_logic.h"
#include "core/message_texts.h"
#include "core/prompter.h"
#include "protocol/qt/protocol_dialog.h"
#include "protocol/protocol_link.h"
#include "recorder/recorder_link.h"
#include "ui/app_icons.h"
#include "ui/dialog_runner.h"
#include "ui/fit_layout.h"
#include "core/window_scale.h"

namespace tx {

namespace {

constexpr int kTimer1IntervalMs = 1500;
// Long enough for a window manager to hand the focus back after a dialog, short against an operator's click.
constexpr int kDialogCloseSettleMs = 400;
// How long the first showing waits for the window manager's activation before taking the settings itself:
// without a window manager no activation ever comes, and the first-run dialog must still appear.
constexpr int kFirstActivationWaitMs = 300;
constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 38;
constexpr int kSeparatorWidth = 20;
constexpr int kDesignFontPoints = 8;
// Menu, tool bar and the logos' diagonal with its margins: the height the 808-pixel design needs.
constexpr int kDesignHeight = 500;
// The tool bar images in the order of ToolButton1 to ToolButton4.
constexpr std::array<int, 5> kButtonImages{0, 1, 2, 3, 5};

// Where the ten logos sit on the 808-pixel design, along a diagonal.
QRect LogoDesignRect(int index) {
    // Each logo steps 68 pixels right and 44 down from the one before; index 2, for example, sits
    // at (16 + 136, 12 + 88) = (152, 100).
    return {16 + index * 68, 12 + index * 44, kLogoWidth, kLogoHeight};
}

}  // namespace

TMainForm::TMainForm(MainFormParts parts, QWidget* parent)
    : QMainWindow(parent),
      state_(parts.State),
      prompter_(parts.Prompt),
      runner_(parts.Runner),
      settingsPath_(std::move(parts.SettingsPath)),
      comPortMain_(std::move(parts.ComPortMain)),
      comPort1_(std::move(parts.ComPort1)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("TELVA TX4100/TX4300 SERIES COMMUNICATION UTILITY"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), kDesignFontPoints));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Both links get the same port owner, the one MayStart checks, so a protocol transaction and a
    // recorder transaction cannot hold the line together.
    comPortMainLink_ =
        std::make_unique<SerialLink>(*comPortMain_, parts.LinkClock, ProtocolLinkPolicy(), &state_.PortOwner);
    comPort1Link_ = std::make_unique<SerialLink>(*comPort1_, parts.LinkClock, RecorderLinkPolicy(), &state_.PortOwner);
    comPortMainLine_ = std::make_unique<ProtocolLine>(*comPortMainLink_);
    // Answers from each link are routed back through this window: the main line feeds the protocol
    // logic, ComPort1 feeds whatever recorder operation has been set.
    comPortMainLink_->SetAnswerHandler([this](const LinkResult& result) { ComPortMainTrigger(result); });
    comPort1Link_->SetAnswerHandler([this](const LinkResult& result) { ComPort1Trigger(result); });
    // Runs only after both links exist because it dereferences them; it sets the echo mode from
    // the loaded configuration.
    ApplyEchoMode();

    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(kTimer1IntervalMs);
    connect(&timer1_, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    dialogCloseSettle_.setSingleShot(true);
    dialogCloseSettle_.setInterval(kDialogCloseSettleMs);
    // When the settle time ends without an activation, the guard is dropped so that the operator's
    // next activation may bring the dialog back.
    connect(&dialogCloseSettle_, &QTimer::timeout, this, [this] { dialogCloseGuard_ = false; });

    openDialog1_ = new QFileDialog(this);
    openDialog1_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog1_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog1_->setFileMode(QFileDialog::ExistingFile);
    openDialog1_->setDefaultSuffix(QStringLiteral("txt"));
    saveDialog1_ = new QFileDialog(this);
    saveDialog1_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog1_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog1_->setDefaultSuffix(QStringLiteral("rec"));

    BuildToolBar();
    BuildMenu();
    BuildClientArea();
    // The logos follow the window by the windows' rule, measured on the whole window (the tool bar grows
    // with it too), from the design values each time, so repeated showings never compound.
    fit_ = new FitLayout(clientArea_, QSize(kDesignWidth, kDesignHeight));
    // The measured size comes from the whole window rather than the client area alone, so the menu
    // and tool bar count towards the fit.
    fit_->SetMeasured(this);
    fit_->Capture();
    // The tool bar is rebuilt only when the fitted width changes. scaledWidth_ starts at the
    // design width, which BuildToolBar has already laid out, so the first fit at that width costs
    // nothing.
    fit_->SetApplied([this](int w) {
        if (w != scaledWidth_) ScaleToolBar(w);
        scaledWidth_ = w;
    });
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildToolBar() {
    toolBar1_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar1_->setMovable(false);
    toolBar1_->setFloatable(false);
    toolBar1_->setContextMenuPolicy(Qt::PreventContextMenu);

    std::size_t next = 0;
    // Buttons fill toolButtons_ in the order they are added, and ScaleToolBar pairs that order
    // with kButtonImages. Adding or reordering a button here changes which image it gets.
    auto addButton = [&](const char* name, const char* hint, void (TMainForm::*handler)()) {
        auto* button = new QToolButton(toolBar1_);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        if (hint != nullptr) button->setToolTip(QString::fromLatin1(hint));
        connect(button, &QToolButton::clicked, this, handler);
        toolBar1_->addWidget(button);
        toolButtons_[next++] = button;
    };
    addButton("ToolButton1", "Set communication protocol of PC", &TMainForm::PROTOCOL1Click);
    addButton("ToolButton6", "Change the address and protocol of a device", &TMainForm::DEVSET1Click);
    addButton("ToolButton2", "Monitor program", &TMainForm::MONITOR1Click);
    addButton("ToolButton3", "Recorder program", &TMainForm::ToolButton3Click);
    // A bare widget serves as the separator, so ScaleToolBar can size it along with the buttons.
    toolButton5_ = new QWidget(toolBar1_);
    toolButton5_->setObjectName(QStringLiteral("ToolButton5"));
    toolBar1_->addWidget(toolButton5_);
    addButton("ToolButton4", nullptr, &TMainForm::EXIT1Click);
    ScaleToolBar(kDesignWidth);
}

void TMainForm::ScaleToolBar(int w) {
    // The floor of one pixel keeps the icon size valid when a very narrow width scales it down to
    // zero.
    const int imageSize = std::max(1, ScaleByWidth(kToolBarImageSize, w));
    const std::array<QPixmap, 6> imageList1 = ToolBarImages(imageSize);
    toolBar1_->setIconSize(QSize(imageSize, imageSize));
    for (std::size_t i = 0; i < toolButtons_.size(); ++i) {
        QToolButton* button = toolButtons_[i];
        // kButtonImages skips image 4 of the six, so the fifth button, ToolButton4 (EXIT), shows
        // image 5.
        button->setIcon(QIcon(imageList1[static_cast<std::size_t>(kButtonImages[i])]));
        button->setIconSize(QSize(imageSize, imageSize));
        button->setFixedSize(ScaleByWidth(kButtonWidth, w), ScaleByWidth(kButtonHeight, w));
    }
    toolButton5_->setFixedSize(ScaleByWidth(kSeparatorWidth, w), ScaleByWidth(kButtonHeight, w));
}

void TMainForm::BuildMenu() {
    QMenuBar* mainMenu1 = menuBar();
    mainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    // PROTOCOL holds the PC's own settings and the change of a device's address and settings.
    QMenu* protocolMenu = mainMenu1->addMenu(QStringLiteral("PROTOCOL"));
    protocolMenu->setObjectName(QStringLiteral("PROTOCOLMenu"));
    QAction* protocol1 = protocolMenu->addAction(QStringLiteral("PC PROTOCOL..."));
    protocol1->setObjectName(QStringLiteral("PROTOCOL1"));
    const QString protocolHint = QStringLiteral("Set RS232/RS-485 communication  protocol");
    protocol1->setStatusTip(protocolHint);
    protocol1->setToolTip(protocolHint);
    connect(protocol1, &QAction::triggered, this, &TMainForm::PROTOCOL1Click);
    QAction* devset1 = protocolMenu->addAction(QStringLiteral("DEVICE PROTOCOL CHANGE..."));
    devset1->setObjectName(QStringLiteral("DEVSET1"));
    devset1->setStatusTip(QStringLiteral("Change the address and communication protocol of a device"));
    connect(devset1, &QAction::triggered, this, &TMainForm::DEVSET1Click);

    QMenu* program1 = mainMenu1->addMenu(QStringLiteral("PROGRAM"));
    program1->setObjectName(QStringLiteral("PROGRAM1"));
    QAction* monitor1 = program1->addAction(QStringLiteral("MONITOR"));
    monitor1->setObjectName(QStringLiteral("MONITOR1"));
    connect(monitor1, &QAction::triggered, this, &TMainForm::MONITOR1Click);
    QAction* recoder1 = program1->addAction(QStringLiteral("RECODER"));
    recoder1->setObjectName(QStringLiteral("RECODER1"));
    connect(recoder1, &QAction::triggered, this, &TMainForm::ToolButton3Click);

    QAction* exit1 = mainMenu1->addAction(QStringLiteral("EXIT"));
    exit1->setObjectName(QStringLiteral("EXIT1"));
    connect(exit1, &QAction::triggered, this, &TMainForm::EXIT1Click);
}

void TMainForm::BuildClientArea() {
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    const QPixmap logo = LogoPicture();
    for (std::size_t i = 0; i < images_.size(); ++i) {
        auto* image = new QLabel(clientArea_);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setPixmap(logo);
        image->setScaledContents(true);
        image->setGeometry(LogoDesignRect(static_cast<int>(i)));
        images_[i] = image;
    }
    setCentralWidget(clientArea_);
}

void TMainForm::FormShow() { fit_->Apply(); }

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
    // std::exchange makes only the first showing schedule the fallback. If no activation has
    // arrived by then, FormActivate runs anyway so settings still load without a window manager.
    if (!std::exchange(shownOnce_, true)) {
        QTimer::singleShot(kFirstActivationWaitMs, this, [this] {
            if (!activatedOnce_) FormActivate();
        });
    }
}

void TMainForm::ShowAtStart() {
    if (const QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    showMaximized();
}

// A maximised window reaches its final width only after it was shown.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Resizes that arrive before the window is visible are ignored; FormShow applies the fit when
    // it shows.
    if (isVisible()) fit_->Apply();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // Run after the activation has been processed: the settings dialog may open a nested event loop.
        QMetaObject::invokeMethod(this, &TMainForm::FormActivate, Qt::QueuedConnection);
    } else if (!runningDialog_) {
        // Focus leaving the window cancels the close guard, unless one of this window's own modal
        // tools took the focus.
        dialogCloseGuard_ = false;
    }
}

void TMainForm::FormActivate() {
    // Re-entry guard: the protocol dialog's nested event loop can deliver a further queued
    // activation while this one is still running.
    if (activating_) return;
    activating_ = true;
    activatedOnce_ = true;
    // Reading the guard also spends it, so only the one activation that follows a dialog close is
    // kept from prompting. The settings are still loaded on that activation.
    const bool promptAllowed = !std::exchange(dialogCloseGuard_, false);
    if (LoadSettingsAtActivation(state_, settingsPath_) == ActivationResult::ProtocolDialogNeeded && promptAllowed) {
        RunProtocolDialog();
    }
    // The settings word is decoded on every activation, whether or not the dialog ran.
    DecodeCommSettings(state_.CommSettingsWord, state_.CommSettings);
    activating_ = false;
}

void TMainForm::RunProtocolDialog() {
    // The inventory is taken before the dialog is built, so the dialog offers the ports present at
    // this moment.
    if (takeInventory_) takeInventory_();
    runningDialog_ = true;
    {
        TProtocol protocol(
            ProtocolContext{state_, prompter_, *comPortMainLine_, settingsPath_, updateMessageWindow_}, this);
        runner_.Run(protocol);
    }
    runningDialog_ = false;
    ApplyEchoMode();  // the dialog may have changed the adapter's echo
    dialogCloseGuard_ = true;
    // Arms the guard and starts its settle timer after every dialog run, whether the dialog was
    // reached from activation or from a menu.
    dialogCloseSettle_.start();
}

void TMainForm::ApplyEchoMode() {
    comPortMainLink_->SetEchoMode(state_.Config.Echo);
    comPort1Link_->SetEchoMode(state_.Config.Echo);
}

bool TMainForm::MayStart(Tool tool) {
    if (MayStartTool(tool, state_.PortOwner)) return true;
    prompter_.ShowMessage(msg::kComPortInUse);
    return false;
}

void TMainForm::PROTOCOL1Click() {
    if (!MayStart(Tool::Protocol)) return;
    // DeviceMode chooses between the PC-settings mode and the device-change mode of the same
    // dialog; Timer1Timer also reads it.
    state_.DeviceMode = false;
    RunProtocolDialog();
    DecodeCommSettings(state_.CommSettingsWord, state_.CommSettings);
}

void TMainForm::DEVSET1Click() {
    if (!MayStart(Tool::DeviceSetting)) return;
    state_.DeviceMode = true;
    RunProtocolDialog();
    DecodeCommSettings(state_.CommSettingsWord, state_.CommSettings);
}

void TMainForm::MONITOR1Click() {
    if (!MayStart(Tool::Monitor)) return;
    QWidget* monitor = monitorWindow_;
    // Without a monitor window set, a single placeholder is created on first use and reused
    // afterwards. The monitor is shown modeless, not through the runner.
    if (monitor == nullptr) {
        if (!monitorPlaceholder_) {
            monitorPlaceholder_ = std::make_unique<PlaceholderWindow>(QStringLiteral("monitor window"), this);
            monitorPlaceholder_->setObjectName(QStringLiteral("PMonitor"));
        }
        monitor = monitorPlaceholder_.get();
    }
    monitor->show();
    monitor->raise();
    monitor->activateWindow();
}

void TMainForm::ToolButton3Click() {
    if (!MayStart(Tool::Recorder)) return;
    // The recorder is built anew at each click and destroyed when this function returns, after the
    // runner's modal run ends.
    std::unique_ptr<QDialog> recorder;
    if (recorderFactory_) {
        recorder = recorderFactory_(this);
    } else {
        recorder = std::make_unique<PlaceholderWindow>(QStringLiteral("recorder window"), this);
        recorder->setObjectName(QStringLiteral("PRecord"));
    }
    runningDialog_ = true;
    runner_.Run(*recorder);
    runningDialog_ = false;
}

void TMainForm::EXIT1Click() {
    close();
}

void TMainForm::Timer1Timer() {
    // Outside device mode the tick does nothing and the timer keeps running; in device mode the
    // first tick stops it and closes the message window.
    if (!state_.DeviceMode) return;
    timer1_.stop();
    if (closeMessageWindow_) closeMessageWindow_();
}

void TMainForm::ComPortMainTrigger(const LinkResult& result) {
    DeliverProtocolAnswer(state_, *comPortMainLine_, result);
}

void TMainForm::ComPort1Trigger(const LinkResult& result) {
    // Answers on ComPort1 are dropped while no recorder operation is set.
    if (recorderAnswer_) recorderAnswer_(result);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Closed is emitted only when the close was accepted after the base handling.
    if (event->isAccepted()) emit Closed();
}

}  // namespace tx
