#pragma once
// TMainForm: the main window. It launches the tools, enforces that only one of them holds the serial line,
// loads the communication settings whenever it becomes active, and owns the components the tools share:
// the two serial ports ComPortMain (protocol dialog) and ComPort1 (recorder), Timer1, and the file dialogs.
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "core/main_form_logic.h"
#include "core/settings_file.h"
#include "link/serial_link.h"
#include "protocol/device_change.h"
#include "protocol/protocol_line.h"
#include "core/window_scale.h"

class QFileDialog;
class QLabel;
class QToolBar;
class QToolButton;

namespace tx {

class DialogRunner;
class FitLayout;
class Prompter;

struct MainFormParts {
    AppState& State;
    Prompter& Prompt;
    DialogRunner& Runner;  // shows the modal tools
    Clock& LinkClock;      // the clock of the serial transactions (RTU gap)
    std::unique_ptr<ComPort> ComPortMain;
    std::unique_ptr<ComPort> ComPort1;
    std::string SettingsPath = kSettingsFileName;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(MainFormParts parts, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Handlers and operations.
    void FormShow();
    void FormActivate();
    void PROTOCOL1Click();
    void DEVSET1Click();  // device-setting mode of the protocol dialog: PROTOCOL > DEVICE PROTOCOL CHANGE...
    void MONITOR1Click();
    void ToolButton3Click();
    void EXIT1Click();
    void Timer1Timer();

    // The first showing, maximised. Where nothing maximises it (no window manager: a kiosk, a bare X
    // server) it still covers the screen's free area instead of opening at its smallest size.
    void ShowAtStart();

    // Components the tools use.
    ProtocolLine& ComPortMainLine() { return *comPortMainLine_; }
    SerialLink& ComPort1Link() { return *comPort1Link_; }
    QTimer& Timer1() { return timer1_; }
    QFileDialog& OpenDialog1() { return *openDialog1_; }
    QFileDialog& SaveDialog1() { return *saveDialog1_; }

    // The tools that live elsewhere: the monitor window (created once by the program), the recorder (created
    // anew at each opening), the recorder's answer operation on ComPort1, and the closing of the message
    // window of a device change. Until one is given, MONITOR and RECODER open placeholders.
    void SetMonitorWindow(QWidget* monitor) { monitorWindow_ = monitor; }
    void SetRecorderFactory(std::function<std::unique_ptr<QDialog>(QWidget* parent)> factory) {
        recorderFactory_ = std::move(factory);
    }
    void SetRecorderAnswerOperation(std::function<void(const LinkResult&)> operation) {
        recorderAnswer_ = std::move(operation);
    }
    void SetMessageWindowClose(std::function<void()> close) { closeMessageWindow_ = std::move(close); }
    // The message window that the protocol dialog shows during a device change.
    void SetUpdateMessageWindow(UpdateMessageWindow* window) { updateMessageWindow_ = window; }
    // Takes the inventory of serial ports again; run before every showing of the protocol dialog, so that
    // an adapter plugged in since is offered and one pulled out is shown disabled.
    void SetInventoryTaker(std::function<void()> take) { takeInventory_ = std::move(take); }

    // The protocol dialog has just closed and the activation its close brings is still to come.
    bool DialogCloseGuarded() const { return dialogCloseGuard_; }

signals:
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolBar();
    void BuildMenu();
    void BuildClientArea();
    void ScaleToolBar(int w);
    void RunProtocolDialog();
    void ApplyEchoMode();
    bool MayStart(Tool tool);  // "COM Port In Use !!!" when another tool holds the line
    void ComPortMainTrigger(const LinkResult& result);
    void ComPort1Trigger(const LinkResult& result);

    AppState& state_;
    Prompter& prompter_;
    DialogRunner& runner_;
    std::string settingsPath_;

    // The ports outlive the links that drive them.
    std::unique_ptr<ComPort> comPortMain_;
    std::unique_ptr<ComPort> comPort1_;
    std::unique_ptr<SerialLink> comPortMainLink_;
    std::unique_ptr<SerialLink> comPort1Link_;
    std::unique_ptr<ProtocolLine> comPortMainLine_;

    QTimer timer1_;
    QFileDialog* openDialog1_ = nullptr;
    QFileDialog* saveDialog1_ = nullptr;
    QToolBar* toolBar1_ = nullptr;
    std::array<QToolButton*, 5> toolButtons_{};  // ToolButton1, ToolButton6, ToolButton2 to ToolButton4
    QWidget* toolButton5_ = nullptr;              // the separator
    int scaledWidth_ = kDesignWidth;              // W the contents were last laid out for
    QWidget* clientArea_ = nullptr;
    FitLayout* fit_ = nullptr;
    std::array<QLabel*, 10> images_{};

    QWidget* monitorWindow_ = nullptr;
    std::unique_ptr<QDialog> monitorPlaceholder_;
    std::function<std::unique_ptr<QDialog>(QWidget*)> recorderFactory_;
    std::function<void(const LinkResult&)> recorderAnswer_;
    std::function<void()> closeMessageWindow_;
    std::function<void()> takeInventory_;
    UpdateMessageWindow* updateMessageWindow_ = nullptr;

    bool activating_ = false;     // inside FormActivate (its dialog runs a nested event loop)
    bool activatedOnce_ = false;  // FormActivate has run
    bool shownOnce_ = false;
    bool runningDialog_ = false;  // a modal tool of this window is up
    // The activation that the closing of the protocol dialog brings must not open it again at once, or the
    // operator could never leave it while no file can be written. Armed when the dialog closes; spent by
    // that activation, or gone once the close has settled without one (the window manager gave the focus
    // elsewhere, or this window kept it), so that the operator's next activation brings the dialog back.
    bool dialogCloseGuard_ = false;
    QTimer dialogCloseSettle_;
};

}  // namespace tx
